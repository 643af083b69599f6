// The launcher's window as a person meets it: where it opens, what it shows,
// and which game each click and key starts, judged by the player window that
// appears (and the movie moving in it) and the Proba.exe that lands in the
// launcher's current folder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "LauncherFixture.h"
#include "PictureLikeness.h"
#include "SourceTree.h"
#include "StoredLayout.h"
#include "player/format/Projector.h"
#include "winkit/TextConversion.h"

using namespace std::chrono_literals;

namespace {

using e2e::layout::PictureRect;
using e2e::layout::Tile;
using e2e::layout::TileOf;
using e2e::layout::Tiles;

RECT ButtonRect(const Tile& tile) { return e2e::layout::TileButtonRect(tile); }

// What a launch of the movie must leave on disk: the player, the movie and
// the trailer.
std::vector<unsigned char> ExpectedImage(const char* movie) {
    static const auto player = testsupport::ReadAll(rig::BuildPath(L"player\\Player-padded.exe"));
    std::vector<unsigned char> image = player;
    const auto bytes = testsupport::ReadAll(e2e::SourcePath(std::string("assets/movies/") + movie + ".swf"));
    if (player.empty() || bytes.empty()) throw std::runtime_error(std::string("cannot read the player or ") + movie);
    image.insert(image.end(), bytes.begin(), bytes.end());
    const player::Trailer trailer = player::projectorTrailer(static_cast<std::uint32_t>(bytes.size()));
    image.insert(image.end(), trailer.begin(), trailer.end());
    return image;
}

// The window's thread's view of the keyboard: its active window and focus.
GUITHREADINFO InputOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info;
}

std::string Describe(HWND window) {
    if (!window) return "nothing";
    std::string text = winkit::Utf8(rig::WindowText(window));
    text += " (" + winkit::Utf8(rig::ClassName(window)) + ")";
    return text;
}

bool Varies(const rig::Image& screen, RECT area) {
    const rig::Rgb first = screen.Pixel(area.left, area.top);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (!(screen.Pixel(x, y) == first)) return true;
    return false;
}

// The gradient behind the tiles is one colour along each row; a picture is not.
bool SomeRowVaries(const rig::Image& screen, RECT area) {
    for (int y = area.top; y < area.bottom; ++y)
        if (Varies(screen, {area.left, y, area.right, y + 1})) return true;
    return false;
}

std::vector<rig::Rgb> Samples(const rig::Image& screen, RECT area) {
    std::vector<rig::Rgb> samples;
    for (int row = 1; row < 8; ++row)
        for (int column = 1; column < 8; ++column)
            samples.push_back(screen.Pixel(area.left + (area.right - area.left) * column / 8,
                                           area.top + (area.bottom - area.top) * row / 8));
    return samples;
}

class MainWindow : public LauncherFixture {
protected:
    // These tests need no more than a window that takes messages; the one
    // that reads the screen waits for the controls' paint itself.
    void Start(const wchar_t* program = L"Jatekok.exe", std::optional<WORD> show = std::nullopt) {
        StartLauncher({.program = program, .show = show, .until = LaunchOptions::Until::Answering});
    }

    void ClickInside(RECT client) const {
        const POINT middle = OnScreen(POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2});
        rig::Click(middle.x, middle.y);
    }

    HWND Button(std::wstring_view caption) const { return rig::Child(window_, {.text = caption}); }

    // How a test ends a game. Closing the player's window costs about 2 s
    // here: Wine's X driver waits that long for a window manager, which this
    // screen lacks, to withdraw the window. Ending the player's process ends
    // the launcher's wait all the same.
    enum class GameEnd { Closed, Killed };

    // After whatever started it: the game's player shows, Proba.exe holds the
    // game's movie, and once the game has ended the launcher answers again.
    void ExpectGameRunsAndEnds(const Tile& tile, GameEnd end = GameEnd::Closed) {
        HWND player = nullptr;
        ASSERT_TRUE(rig::WaitUntil([&] { return (player = FindWindowW(L"JatekokPlayer", nullptr)) != nullptr; }, 20s))
            << "no player started";
        EXPECT_TRUE(rig::WaitUntil([&] { return rig::WindowText(player) == tile.caption; }, 5s))
            << "the player shows " << Describe(player);
        const auto image = testsupport::ReadAll(ProjectorImage());
        EXPECT_TRUE(image == ExpectedImage(tile.movie))
            << "Proba.exe (" << image.size() << " bytes) is not the player with " << tile.movie << " behind it";

        if (end == GameEnd::Closed) {
            // Through the player's own window, which takes the activation
            // from the launcher, as it does when a person plays.
            rig::Key(player, "alt+F4");
        } else {
            DWORD playerId = 0;
            GetWindowThreadProcessId(player, &playerId);
            rig::UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, playerId));
            ASSERT_TRUE(process && TerminateProcess(process.get(), 0)) << "cannot end the player";
        }
        ASSERT_TRUE(rig::WaitUntil([&] { return !IsWindow(player); }, 10s)) << "the player did not end";
        ASSERT_TRUE(Answers(window_, 10s)) << "the launcher did not come back after the game";
    }

    // What the screen lacks of the tiles' pictures and of the buttons'
    // captions, for a person to read; empty when everything shows.
    std::string MissingFromScreen(const rig::Image& screen) const {
        std::ostringstream missing;
        std::vector<std::vector<rig::Rgb>> pictures;
        for (const Tile& tile : Tiles) {
            const RECT picture = ScreenBounds(PictureRect(tile));
            if (!SomeRowVaries(screen, picture)) missing << "the picture of " << winkit::Utf8(tile.caption) << "; ";
            pictures.push_back(Samples(screen, picture));
        }
        for (std::size_t a = 0; a < pictures.size(); ++a)
            for (std::size_t b = a + 1; b < pictures.size(); ++b)
                if (pictures[a] == pictures[b])
                    missing << winkit::Utf8(Tiles[a].caption) << " and " << winkit::Utf8(Tiles[b].caption)
                            << " look alike; ";
        std::vector<std::wstring> captions{e2e::layout::ExitCaption};
        for (const Tile& tile : Tiles) captions.push_back(tile.caption);
        for (const std::wstring& caption : captions) {
            // Inside its edges a button's face is plain unless its caption is drawn.
            const RECT bounds = rig::WindowRect(Button(caption));
            if (!Varies(screen, {bounds.left + 4, bounds.top + 3, bounds.right - 4, bounds.bottom - 3}))
                missing << "the caption " << winkit::Utf8(caption) << "; ";
        }
        return missing.str();
    }

    // Brings the launcher's window forward as a person would, with a click on
    // its background: without a window manager Wine does not always give the
    // activation back to it when the player's window goes.
    void Activate() const {
        const POINT background = OnScreen(POINT{3, 3});
        rig::Click(background.x, background.y);
        ASSERT_TRUE(rig::WaitUntil([&] { return InputOf(window_).hwndActive == window_; }, 5s))
            << "the launcher's window stays inactive";
    }

    void ExpectFocusOn(std::wstring_view caption) const {
        HWND expected = Button(caption);
        ASSERT_NE(expected, nullptr);
        ASSERT_TRUE(rig::WaitUntil([&] { return InputOf(window_).hwndFocus == expected; }, 5s))
            << "the focus is on " << Describe(InputOf(window_).hwndFocus);
    }
};

TEST_F(MainWindow, OpensCentredOnTheSwitchedScreenWithItsCaption) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const RECT outer = rig::WindowRect(window_);
    // Centred on the 1024x768 the launcher switched to.
    using e2e::layout::OuterHeight;
    using e2e::layout::OuterWidth;
    EXPECT_EQ(outer.left, (1024 - OuterWidth) / 2);
    EXPECT_EQ(outer.top, (768 - OuterHeight) / 2);
    EXPECT_EQ(outer.right, (1024 - OuterWidth) / 2 + OuterWidth);
    EXPECT_EQ(outer.bottom, (768 - OuterHeight) / 2 + OuterHeight);
    EXPECT_EQ(rig::ClassName(window_), L"TForm1");
    EXPECT_EQ(rig::WindowText(window_), std::wstring(28, L' ') + L"Flash játékok anyának, így legalább békénhagy.... ");
}

TEST_F(MainWindow, ShowsEveryGamesOwnPictureAndEveryCaption) {
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const Tile& tile : Tiles) {
        HWND button = Button(tile.caption);
        ASSERT_NE(button, nullptr) << "no button captioned " << winkit::Utf8(tile.caption);
        const RECT bounds = rig::WindowRect(button);
        const RECT expected = ScreenBounds(ButtonRect(tile));
        EXPECT_TRUE(EqualRect(&bounds, &expected)) << winkit::Utf8(tile.caption) << " is not where the layout puts it";
    }
    ASSERT_NE(Button(e2e::layout::ExitCaption), nullptr);

    // The controls paint after the window first answers: give them a moment.
    std::optional<rig::Image> screen;
    std::string missing;
    rig::WaitUntil(
        [&] {
            screen.emplace(rig::Screenshot());
            return (missing = MissingFromScreen(*screen)).empty();
        },
        5s, 250ms);
    screen->SavePng(L"main-window.png");
    EXPECT_EQ(missing, "");

    // Each tile's picture is its own game's, not another's.
    std::vector<e2e::Likeness> pictures;
    for (const Tile& tile : Tiles)
        pictures.push_back(
            e2e::LikenessOfJpeg(e2e::SourcePath(std::string("assets/pictures/") + tile.movie + ".jpg").wstring(),
                                e2e::layout::PictureSize));
    for (const Tile& tile : Tiles) {
        const e2e::Likeness shown = e2e::LikenessOf(*screen, ScreenBounds(PictureRect(tile)));
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < pictures.size(); ++i)
            if (e2e::Difference(shown, pictures[i]) < e2e::Difference(shown, pictures[nearest])) nearest = i;
        EXPECT_STREQ(Tiles[nearest].movie, tile.movie)
            << winkit::Utf8(tile.caption) << "'s tile shows the picture of " << Tiles[nearest].movie
            << " (differences: own " << e2e::Difference(shown, pictures[&tile - Tiles]) << ", that one "
            << e2e::Difference(shown, pictures[nearest]) << ")";
    }
}

TEST_F(MainWindow, EveryPictureAndEveryButtonStartsItsOwnGame) {
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const Tile& tile : Tiles) {
        for (const auto& [part, area] :
             {std::pair{"picture", PictureRect(tile)}, std::pair{"button", ButtonRect(tile)}}) {
            SCOPED_TRACE(winkit::Utf8(tile.caption) + "'s " + part);
            ClickInside(area);
            ASSERT_NO_FATAL_FAILURE(ExpectGameRunsAndEnds(tile, GameEnd::Killed));
        }
    }
}

// A tile's game as a person starts it and sees it: the movie moves in the
// player's window on its own.
TEST_F(MainWindow, ClickedTilesGameMovesInThePlayersWindow) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const Tile& mumu = TileOf(L"Mumu");
    ClickInside(PictureRect(mumu));
    HWND player = nullptr;
    ASSERT_TRUE(rig::WaitUntil([&] { return (player = FindWindowW(L"JatekokPlayer", nullptr)) != nullptr; }, 20s))
        << "no player started";
    const RECT client = rig::ClientRect(player);
    ASSERT_FALSE(IsRectEmpty(&client));
    // Every third pixel of the stage, as the screen shows it now.
    std::optional<rig::Image> screen;
    const auto stage = [&] {
        screen.emplace(rig::Screenshot());
        std::vector<rig::Rgb> pixels;
        for (int y = client.top; y < client.bottom; y += 3)
            for (int x = client.left; x < client.right; x += 3) pixels.push_back(screen->Pixel(x, y));
        return pixels;
    };
    // Painted once the stage shows more than one colour.
    std::vector<rig::Rgb> first;
    ASSERT_TRUE(rig::WaitUntil(
        [&] {
            first = stage();
            return Varies(*screen, client);
        },
        10s, 100ms))
        << "the player's window shows no movie";
    screen->SavePng(L"game-first.png");
    EXPECT_TRUE(rig::WaitUntil([&] { return stage() != first; }, 3s, 250ms)) << "the picture stood still for 3 s";
    screen->SavePng(L"game-later.png");
    ASSERT_NO_FATAL_FAILURE(ExpectGameRunsAndEnds(mumu));
}

TEST_F(MainWindow, DisabledClockTakesNoClick) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ClickInside(e2e::layout::ClockBounds);
    Sleep(1500);
    EXPECT_EQ(FindWindowW(L"JatekokPlayer", nullptr), nullptr);
    EXPECT_FALSE(std::filesystem::exists(ProjectorImage()));
    EXPECT_TRUE(Answers(window_, 1s));
}

TEST_F(MainWindow, ButtonKeepsTheFocusThroughItsGame) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ClickInside(ButtonRect(TileOf(L"G-Ball")));
    HWND player = nullptr;
    ASSERT_TRUE(rig::WaitUntil([&] { return (player = FindWindowW(L"JatekokPlayer", nullptr)) != nullptr; }, 20s));
    EXPECT_FALSE(Answers(window_, 500ms)) << "the launcher handles messages while its game runs";
    ASSERT_NO_FATAL_FAILURE(ExpectGameRunsAndEnds(TileOf(L"G-Ball")));

    // The player had taken the activation; once the launcher's window has it
    // back, the button that started the game takes the keys.
    ASSERT_NO_FATAL_FAILURE(Activate());
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(L"G-Ball"));
    rig::Key(window_, "Return");
    ASSERT_NO_FATAL_FAILURE(ExpectGameRunsAndEnds(TileOf(L"G-Ball")));

    ASSERT_NO_FATAL_FAILURE(Activate());
    rig::Key(window_, "Right");
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(L"Mumu"));
    rig::Key(window_, "Return");
    ASSERT_NO_FATAL_FAILURE(ExpectGameRunsAndEnds(TileOf(L"Mumu")));
}

TEST_F(MainWindow, ArrowKeysWalkTheTabOrderRoundPastTheClock) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ClickInside(ButtonRect(TileOf(L"Bola")));
    ASSERT_NO_FATAL_FAILURE(ExpectGameRunsAndEnds(TileOf(L"Bola"), GameEnd::Killed));
    ASSERT_NO_FATAL_FAILURE(Activate());
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(L"Bola"));

    // Each move starts where the one before ended.
    // The table keeps its columns.
    // clang-format off
    const struct {
        const char* key;
        const wchar_t* focus;
    } moves[] = {
        {"Left", L"Kilépés"},     // the first wraps to the last, over the disabled clock
        {"Right", L"Bola"},       // and back again
        {"Down", L"Crossword"},   // Down goes as Right
        {"Up", L"Bola"},          // Up goes as Left
        {"Up", L"Kilépés"},
        {"Down", L"Bola"},
    };
    // clang-format on
    for (const auto& move : moves) {
        SCOPED_TRACE(std::string(move.key) + " to " + winkit::Utf8(move.focus));
        rig::Key(window_, move.key);
        ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(move.focus));
    }
}

TEST_F(MainWindow, MissingMovieShowsTheErrorBoxAndTheWindowStaysUsable) {
    ASSERT_NO_FATAL_FAILURE(Start(L"Jatekok_noword.exe"));
    ClickInside(PictureRect(TileOf(L"Word Search")));
    HWND box = WaitForDialog();
    ASSERT_NE(box, nullptr) << "no error box";
    EXPECT_EQ(rig::WindowText(box), L"Jatekok_noword");
    EXPECT_NE(rig::Child(box, {.className = L"Static", .text = L"Resource Word not found."}), nullptr);
    bool hasIcon = false;
    for (HWND control : rig::Children(box, {.className = L"Static"}))
        hasIcon = hasIcon || (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
    EXPECT_TRUE(hasIcon) << "the box shows no icon";
    EXPECT_EQ(FindWindowW(L"JatekokPlayer", nullptr), nullptr);

    rig::Key(box, "Return");
    ASSERT_TRUE(rig::WaitUntil([&] { return !IsWindow(box); }, 10s)) << "Enter did not close the box";
    ClickInside(PictureRect(TileOf(L"Mumu")));
    ASSERT_NO_FATAL_FAILURE(ExpectGameRunsAndEnds(TileOf(L"Mumu")));
}

TEST_F(MainWindow, OpensMaximisedOrMinimisedAsStarted) {
    ASSERT_NO_FATAL_FAILURE(Start(L"Jatekok.exe", SW_SHOWMAXIMIZED));
    EXPECT_TRUE(IsZoomed(window_));
    StopLauncher();

    ASSERT_NO_FATAL_FAILURE(Start(L"Jatekok.exe", SW_SHOWMINNOACTIVE));
    EXPECT_EQ(rig::FindWindowOf(launcher_->Id(), {.className = L"TForm1"}), nullptr) << "the window shows";
    // What does show is the taskbar entry, minimised.
    HWND entry = rig::FindWindowOf(launcher_->Id(), {});
    ASSERT_NE(entry, nullptr) << "no taskbar entry";
    EXPECT_TRUE(IsIconic(entry)) << Describe(entry);
}

TEST_F(MainWindow, ClicksGivenWhileAGameRunsStartNothingAfterIt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ClickInside(PictureRect(TileOf(L"Mumu")));
    HWND player = nullptr;
    ASSERT_TRUE(rig::WaitUntil([&] { return (player = FindWindowW(L"JatekokPlayer", nullptr)) != nullptr; }, 20s));
    ASSERT_FALSE(Answers(window_, 500ms)) << "the launcher does not wait for its game";
    // An impatient person: three more tiles, where the player's window does
    // not cover them (it opens at (1, 1)).
    ClickInside(PictureRect(TileOf(L"Crossword")));
    ClickInside(PictureRect(TileOf(L"Numbles")));
    ClickInside(ButtonRect(TileOf(L"Word Search")));
    rig::Key(player, "alt+F4");
    ASSERT_TRUE(rig::WaitUntil([&] { return !IsWindow(player); }, 10s)) << "the player did not end";
    ASSERT_TRUE(Answers(window_, 10s));
    Sleep(2000);
    EXPECT_EQ(FindWindowW(L"JatekokPlayer", nullptr), nullptr) << "a click made during the game started another";
    EXPECT_TRUE(testsupport::ReadAll(ProjectorImage()) == ExpectedImage("Mumu")) << "another game was written";
}

TEST_F(MainWindow, DoubleClickOnAPictureStartsOneGame) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const RECT picture = ScreenBounds(PictureRect(TileOf(L"Mumu")));
    rig::DoubleClick((picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2);
    ASSERT_NO_FATAL_FAILURE(ExpectGameRunsAndEnds(TileOf(L"Mumu")));
    Sleep(2000);
    EXPECT_EQ(FindWindowW(L"JatekokPlayer", nullptr), nullptr) << "the double-click started a second game";
}

TEST_F(MainWindow, MaximisedThenMinimisedFromTheTaskbarEntryComesBackMaximised) {
    ASSERT_NO_FATAL_FAILURE(Start(L"Jatekok.exe", SW_SHOWMAXIMIZED));
    ASSERT_TRUE(IsZoomed(window_));
    HWND entry = rig::FindWindowOf(launcher_->Id(), {.className = L"TApplication"});
    ASSERT_NE(entry, nullptr) << "no taskbar entry";
    // What a taskbar sends for its entry's Minimise and Restore.
    PostMessageW(entry, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(rig::WaitUntil([&] { return !IsWindowVisible(window_); }, 5s)) << "the window did not go";
    PostMessageW(entry, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(rig::WaitUntil([&] { return IsWindowVisible(window_) != FALSE; }, 5s))
        << "the window did not come back";
    EXPECT_TRUE(IsZoomed(window_)) << "it came back at its normal size";
    const RECT outer = rig::WindowRect(window_);
    EXPECT_LE(outer.left, 0);
    EXPECT_GE(outer.right, GameScreen.cx);
}

// Greek and Cyrillic lie outside the English code page (1252) these tests
// run under: the 8-bit API would spell this folder with question marks.
TEST_F(MainWindow, PlaysFromAFolderNamedOutsideTheCodePageAndNamesItRightInTheErrorBox) {
    const std::filesystem::path folder = scratch_.path() / L"Игры Παιχνίδια";
    std::filesystem::create_directory(folder);
    ASSERT_NO_FATAL_FAILURE(StartLauncher({.folder = folder, .until = LaunchOptions::Until::Answering}));
    ClickInside(PictureRect(TileOf(L"Mumu")));
    HWND player = nullptr;
    ASSERT_TRUE(rig::WaitUntil([&] { return (player = FindWindowW(L"JatekokPlayer", nullptr)) != nullptr; }, 20s))
        << "the game written into the folder did not start";
    EXPECT_TRUE(rig::WaitUntil([&] { return rig::WindowText(player) == L"Mumu"; }, 5s));
    EXPECT_TRUE(testsupport::ReadAll(folder / L"Proba.exe") == ExpectedImage("Mumu"));
    rig::Key(player, "alt+F4");
    ASSERT_TRUE(rig::WaitUntil([&] { return !IsWindow(player); }, 10s));
    ASSERT_TRUE(Answers(window_, 10s));

    // Held open elsewhere without sharing, the file cannot be replaced: the
    // box names it as the system spells it.
    rig::UniqueHandle held(CreateFileW((folder / L"Proba.exe").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held) << "cannot hold Proba.exe";
    Activate();
    ClickInside(PictureRect(TileOf(L"Mumu")));
    HWND box = WaitForDialog();
    ASSERT_NE(box, nullptr) << "no error box";
    wchar_t reason[256] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_SHARING_VIOLATION, 0,
                   reason, 256, nullptr);
    std::wstring text = reason;
    while (!text.empty() && (text.back() <= L' ' || text.back() == L'.')) text.pop_back();
    const std::wstring expected = L"Cannot create file \"" + (folder / L"Proba.exe").wstring() + L"\". " + text + L".";
    EXPECT_NE(rig::Child(box, {.className = L"Static", .text = expected}), nullptr)
        << "the box says: " << winkit::Utf8(rig::WindowText(rig::Child(box, {.className = L"Static", .text = {}})));
    EXPECT_EQ(FindWindowW(L"JatekokPlayer", nullptr), nullptr);
    rig::Key(box, "Return");
}

}  // namespace
