// A stand-in game played to its end as a person plays it: a click on the
// Piskvorky tile, then clicks on the board in the player's window until the
// message line shows the win on its banner; then NEW GAME starts the next
// game. The board's places and colours are written out here from
// assets/movies/README.md, so that the test checks the movie against what it
// says.
#include <string>

#include "LauncherFixture.h"
#include "StoredLayout.h"
#include "winkit/TextConversion.h"

using namespace std::chrono_literals;

namespace {

// Stage pixels. Cells are numbered 0-8 row by row; their boxes are 86 pixels
// square, 90 apart, the first at (42, 72).
POINT CellCentre(int cell) { return {42 + 43 + 90 * (cell % 3), 72 + 43 + 90 * (cell / 3)}; }
constexpr RECT MessageBox{330, 70, 330 + 170, 70 + 60};
constexpr POINT MessageCorner{334, 74};       // inside the message box, clear of its centred text
constexpr POINT NewGame{330 + 85, 300 + 22};  // the centre of NEW GAME
constexpr rig::Rgb White{255, 255, 255};
constexpr rig::Rgb Banner{250, 210, 60};
// The person's clicks and the computer's answers; the last click completes
// 0, 3, 6.
struct Move {
    int cell, reply;  // -1: the game is won, no answer
};
constexpr Move WinningMoves[] = {{0, 4}, {8, 2}, {6, 7}, {3, -1}};
// A point on the ring of an O, above the cell's centre.
POINT RingPoint(int cell) {
    const POINT centre = CellCentre(cell);
    return {centre.x, centre.y - 23};
}

bool Near(rig::Rgb got, rig::Rgb want, int tolerance = 8) {
    return std::abs(got.red - want.red) <= tolerance && std::abs(got.green - want.green) <= tolerance &&
           std::abs(got.blue - want.blue) <= tolerance;
}

std::string Describe(rig::Rgb c) {
    return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue) + ")";
}

// The red of a cross, lightened at most by the hover highlight over it.
bool Crossed(rig::Rgb c) { return c.red > 180 && c.green < 150 && c.blue < 150; }
// The blue of a ring.
bool Ringed(rig::Rgb c) { return c.blue > 150 && c.red < 100 && c.green < 120; }

class PlayedGame : public LauncherFixture {
protected:
    POINT Stage(POINT at) const { return {client_.left + at.x, client_.top + at.y}; }
    rig::Rgb At(POINT stage) const { return rig::Screenshot().Pixel(Stage(stage).x, Stage(stage).y); }

    // Pixels of the message's text: dark on the white box or on the banner.
    int TextPixels(const rig::Image& screen) const {
        int dark = 0;
        for (int y = MessageBox.top + 2; y < MessageBox.bottom - 2; ++y)
            for (int x = MessageBox.left + 2; x < MessageBox.right - 2; ++x) {
                const rig::Rgb c = screen.Pixel(Stage({x, y}).x, Stage({x, y}).y);
                if (c.red < 120 && c.green < 120 && c.blue < 120) ++dark;
            }
        return dark;
    }

    RECT client_{};
};

TEST_F(PlayedGame, PiskvorkyIsWonWithClicksThroughTheLauncher) {
    ASSERT_NO_FATAL_FAILURE(StartLauncher());
    const RECT picture = ScreenBounds(e2e::layout::PictureRect(e2e::layout::TileOf(L"Piskvorky")));
    rig::Click((picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2);
    HWND player = nullptr;
    ASSERT_TRUE(rig::WaitUntil([&] { return (player = FindWindowW(L"JatekokPlayer", nullptr)) != nullptr; }, 20s))
        << "no player started";
    EXPECT_TRUE(rig::WaitUntil([&] { return rig::WindowText(player) == L"Piskvorky"; }, 5s));
    // The window is found before it has its place: take the client area once it holds still.
    RECT seen{};
    ASSERT_TRUE(rig::WaitUntil(
        [&] {
            if (!IsWindowVisible(player)) return false;
            const RECT now = rig::ClientRect(player);
            const bool still = EqualRect(&now, &seen);
            seen = now;
            return still;
        },
        10s, 300ms))
        << "the player's window did not settle";
    client_ = seen;
    ASSERT_EQ(client_.right - client_.left, 520) << "the stage's width";

    // The first frame's script hides the banner and says whose move it is.
    rig::Rgb corner;
    EXPECT_TRUE(rig::WaitUntil([&] { return Near(corner = At(MessageCorner), White); }, 10s))
        << "the message box is " << Describe(corner) << " before the game: the script did not start it";
    EXPECT_GT(TextPixels(rig::Screenshot()), 10) << "no message before the first move";

    // Each click shows its cross, and the computer's answer its ring, on one picture.
    for (const Move& move : WinningMoves) {
        SCOPED_TRACE("cell " + std::to_string(move.cell));
        const POINT centre = Stage(CellCentre(move.cell));
        rig::Click(centre.x, centre.y);
        rig::Rgb mark, answer;
        ASSERT_TRUE(rig::WaitUntil(
            [&] {
                const rig::Image screen = rig::Screenshot();
                mark = screen.Pixel(centre.x, centre.y);
                if (move.reply >= 0)
                    answer = screen.Pixel(Stage(RingPoint(move.reply)).x, Stage(RingPoint(move.reply)).y);
                return Crossed(mark) && (move.reply < 0 || Ringed(answer));
            },
            10s))
            << "the cell shows " << Describe(mark) << ", the computer's cell " << Describe(answer);
    }

    EXPECT_TRUE(rig::WaitUntil([&] { return Near(corner = At(MessageCorner), Banner); }, 10s))
        << "the message box is " << Describe(corner) << ", not the win's banner";
    const rig::Image won = rig::Screenshot();
    won.SavePng(L"piskvorky-won.png");
    EXPECT_GT(TextPixels(won), 10) << "no message on the banner";

    // NEW GAME clears the board and the banner, and the next game takes moves.
    const POINT again = Stage(NewGame);
    rig::Click(again.x, again.y);
    rig::Rgb cell;
    EXPECT_TRUE(rig::WaitUntil(
        [&] {
            const rig::Image screen = rig::Screenshot();
            corner = screen.Pixel(Stage(MessageCorner).x, Stage(MessageCorner).y);
            cell = screen.Pixel(Stage(CellCentre(0)).x, Stage(CellCentre(0)).y);
            return Near(corner, White) && !Crossed(cell);
        },
        10s))
        << "after NEW GAME the message box is " << Describe(corner) << ", the first cell " << Describe(cell);
    const POINT first = Stage(CellCentre(WinningMoves[0].cell));
    rig::Click(first.x, first.y);
    EXPECT_TRUE(rig::WaitUntil(
        [&] {
            const rig::Image screen = rig::Screenshot();
            cell = screen.Pixel(first.x, first.y);
            return Crossed(cell) && Ringed(screen.Pixel(Stage(RingPoint(WinningMoves[0].reply)).x,
                                                        Stage(RingPoint(WinningMoves[0].reply)).y));
        },
        10s))
        << "the new game's first move shows " << Describe(cell);

    rig::Key(player, "alt+F4");
    ASSERT_TRUE(rig::WaitUntil([&] { return !IsWindow(player); }, 10s)) << "the player did not end";
}

}  // namespace
