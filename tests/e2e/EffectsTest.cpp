// What the window does to the screen: the black-to-red background behind the
// pictures, the fade-in of every paint, the buttons' cut corners, and the
// clock, judged from screenshots, the window's opacity and the clock's text.
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "LauncherFixture.h"
#include "OpacityWatch.h"
#include "StoredLayout.h"
#include "winkit/TextConversion.h"

using namespace std::chrono_literals;

namespace {

using e2e::layout::ClockBounds;
using e2e::layout::ExitButtonBounds;
using e2e::layout::OuterHeight;
using e2e::layout::PictureRect;
using e2e::layout::TileButtonRect;
using e2e::layout::Tiles;

std::vector<RECT> AllButtons() {
    std::vector<RECT> buttons;
    for (const auto& tile : Tiles) buttons.push_back(TileButtonRect(tile));
    buttons.push_back(ClockBounds);
    buttons.push_back(ExitButtonBounds);
    return buttons;
}

// The background at a row of the client area: red grows with the row over
// the window's outer height, so the visible bottom stays short of 255.
rig::Rgb Background(int clientRow) { return {static_cast<std::uint8_t>(255 * clientRow / OuterHeight), 0, 0}; }

std::string DescribePixel(rig::Rgb pixel) {
    std::ostringstream text;
    text << '(' << int{pixel.red} << ',' << int{pixel.green} << ',' << int{pixel.blue} << ')';
    return text.str();
}

// Pixels one in from each corner: outside a rounding of radius 10.
std::vector<POINT> Corners(RECT bounds) {
    return {{bounds.left + 1, bounds.top + 1},
            {bounds.right - 2, bounds.top + 1},
            {bounds.left + 1, bounds.bottom - 2},
            {bounds.right - 2, bounds.bottom - 2}};
}

class Effects : public LauncherFixture {
protected:
    rig::Rgb PixelAt(const rig::Image& screen, POINT client) const {
        const POINT point = OnScreen(client);
        return screen.Pixel(point.x, point.y);
    }

    // The margins left and right of the tiles show nothing but the background.
    void ExpectBackgroundMargins(const rig::Image& screen) const {
        RECT client{};
        GetClientRect(window_, &client);
        for (const int x : {0, 4, static_cast<int>(client.right) - 1}) {
            for (int y = 0; y < client.bottom; ++y) {
                const rig::Rgb pixel = PixelAt(screen, {x, y});
                ASSERT_EQ(pixel, Background(y)) << "client pixel " << x << "," << y << " is " << DescribePixel(pixel);
            }
        }
    }

    bool ShowsPicture(const rig::Image& screen, const RECT& picture) const {
        for (int y = picture.top; y < picture.bottom; ++y)
            for (int x = picture.left; x < picture.right; ++x)
                if (const rig::Rgb pixel = PixelAt(screen, {x, y}); pixel.green != 0 || pixel.blue != 0) return true;
        return false;  // the background has neither green nor blue
    }

    bool ShowsEveryPicture(const rig::Image& screen) const {
        for (const auto& tile : Tiles)
            if (!ShowsPicture(screen, PictureRect(tile))) return false;
        return true;
    }

    bool SomethingStarted() const {
        return std::filesystem::exists(ProjectorImage()) || FindWindowW(L"JatekokPlayer", nullptr) ||
               rig::FindWindowOf(launcher_->Id(), {.className = L"#32770"});
    }

    // Starts the launcher and reads its clock over one of its ticks.
    void ExpectClockTicks(const std::wregex& pattern);
};

TEST_F(Effects, PaintDrawsTheBackgroundAroundThePicturesAndFadesInTo252) {
    ASSERT_NO_FATAL_FAILURE(StartLauncher());
    EXPECT_TRUE(GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_LAYERED);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window_, &key, &alpha, &flags));
    EXPECT_EQ(alpha, 252);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA)) << "a colour key is set";
    ASSERT_EQ(rig::WindowRect(window_).bottom - rig::WindowRect(window_).top, OuterHeight);

    // The picture controls paint after the window's own paint, so wait for them.
    rig::Image first = rig::Screenshot();
    ASSERT_TRUE(rig::WaitUntil(
        [&] {
            first = rig::Screenshot();
            return ShowsEveryPicture(first);
        },
        5s));
    first.SavePng(L"effects-first-paint.png");
    ASSERT_NO_FATAL_FAILURE(ExpectBackgroundMargins(first));

    // Every paint runs the whole fade-in again, from nearly transparent.
    OpacityWatch opacity(window_);
    ASSERT_TRUE(RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE));
    ASSERT_TRUE(rig::WaitUntil(
        [&] {
            const auto seen = opacity.Seen();
            return seen.size() > 1 && seen.back() == 252;
        },
        5s))
        << "no fade-in after the repaint: " << DescribeOpacities(opacity.Seen());
    EXPECT_TRUE(EndsWithFade(opacity.Seen(), true, 252, 3));

    Sleep(300);  // the pictures follow the fade-in within the same paint
    const rig::Image repainted = rig::Screenshot();
    repainted.SavePng(L"effects-repaint.png");
    ASSERT_NO_FATAL_FAILURE(ExpectBackgroundMargins(repainted));
    for (const auto& tile : Tiles) {
        SCOPED_TRACE("picture at " + std::to_string(tile.picture.x) + "," + std::to_string(tile.picture.y));
        const RECT picture = PictureRect(tile);
        for (int y = picture.top; y < picture.bottom; ++y)
            for (int x = picture.left; x < picture.right; ++x)
                ASSERT_EQ(PixelAt(repainted, {x, y}), PixelAt(first, {x, y}))
                    << "the repaint changed client pixel " << x << "," << y;
        EXPECT_TRUE(ShowsPicture(repainted, picture)) << "the background covers the picture";
    }
}

TEST_F(Effects, ButtonCornersShowTheBackgroundAndTakeNoClicks) {
    ASSERT_NO_FATAL_FAILURE(StartLauncher());
    for (const RECT bounds : AllButtons())
        ASSERT_NE(ControlAt(bounds), nullptr) << "no button at " << bounds.left << "," << bounds.top;
    const rig::Image screen = rig::Screenshot();
    screen.SavePng(L"effects-corners.png");
    for (const RECT button : AllButtons()) {
        SCOPED_TRACE("button at " + std::to_string(button.left) + "," + std::to_string(button.top));
        const POINT topEdge{(button.left + button.right) / 2, button.top + 1};
        EXPECT_NE(PixelAt(screen, topEdge), Background(topEdge.y)) << "the button's face is not drawn";
        for (const POINT corner : Corners(button)) {
            const rig::Rgb pixel = PixelAt(screen, corner);
            EXPECT_EQ(pixel, Background(corner.y))
                << "client pixel " << corner.x << "," << corner.y << " is " << DescribePixel(pixel);
        }
    }

    // A click there reaches the window behind, which starts nothing.
    const RECT tile = TileButtonRect(Tiles[0]);
    std::vector<POINT> clicks = Corners(tile);
    clicks.push_back(Corners(ExitButtonBounds).front());
    for (const POINT corner : clicks) {
        SCOPED_TRACE("click at client " + std::to_string(corner.x) + "," + std::to_string(corner.y));
        const POINT point = OnScreen(corner);
        rig::Click(point.x, point.y);
        EXPECT_FALSE(rig::WaitUntil([&] { return SomethingStarted(); }, 1500ms)) << "the click reached a button";
    }

    const POINT centre = OnScreen({(tile.left + tile.right) / 2, (tile.top + tile.bottom) / 2});
    rig::Click(centre.x, centre.y);
    HWND player = nullptr;
    ASSERT_TRUE(rig::WaitUntil([&] { return (player = FindWindowW(L"JatekokPlayer", nullptr)) != nullptr; }, 20s))
        << "a click in the button's middle started no game";
    EXPECT_TRUE(std::filesystem::exists(ProjectorImage()));
    PostMessageW(player, WM_CLOSE, 0, 0);
    EXPECT_TRUE(rig::WaitUntil([&] { return !IsWindow(player); }, 10s));
}

// The clock's text as seconds since midnight, or nothing when it does not
// follow the pattern. The pattern's groups: hour, minutes, seconds and, on a
// 12-hour clock, the designator.
std::optional<int> ClockSeconds(const std::wstring& text, const std::wregex& pattern) {
    std::wsmatch parts;
    if (!std::regex_match(text, parts, pattern)) return std::nullopt;
    int hour = std::stoi(parts[1].str());
    if (parts.size() > 4 && parts[4].matched) hour = hour % 12 + (parts[4].str() == L"PM" ? 12 : 0);
    return (hour * 60 + std::stoi(parts[2].str())) * 60 + std::stoi(parts[3].str());
}

int SecondsNow() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return (now.wHour * 60 + now.wMinute) * 60 + now.wSecond;
}

constexpr int SecondsPerDay = 24 * 60 * 60;

int SecondsBetween(int earlier, int later) { return (later - earlier + SecondsPerDay) % SecondsPerDay; }

// Both texts follow the pattern, the second one a second after the first and
// at the time of day.
void Effects::ExpectClockTicks(const std::wregex& pattern) {
    ASSERT_NO_FATAL_FAILURE(StartLauncher());
    HWND clock = ControlAt(ClockBounds);
    ASSERT_NE(clock, nullptr);
    std::wstring first;
    ASSERT_TRUE(rig::WaitUntil([&] { return !(first = rig::WindowText(clock)).empty(); }, 5s))
        << "the clock shows nothing";
    std::wstring next;
    ASSERT_TRUE(rig::WaitUntil([&] { return (next = rig::WindowText(clock)) != first; }, 3s))
        << "the clock stands at " << winkit::Utf8(first);
    const int now = SecondsNow();

    const auto shown = ClockSeconds(first, pattern);
    const auto shownNext = ClockSeconds(next, pattern);
    ASSERT_TRUE(shown && shownNext) << winkit::Utf8(first) << " then " << winkit::Utf8(next);
    const int step = SecondsBetween(*shown, *shownNext);
    EXPECT_TRUE(step == 1 || step == 2) << winkit::Utf8(first) << " then " << winkit::Utf8(next);
    EXPECT_LE(SecondsBetween(*shownNext, now), 2) << winkit::Utf8(next) << " is not the time";
}

std::wstring UserLocaleName() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = L"";
    GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    return name;
}

// Wine's user locale under the rig's plain environment: 12-hour, the hour
// without a leading zero, the designator after the time.
TEST_F(Effects, ClockTicksEverySecondInTheUsersTimePattern) {
    ASSERT_EQ(UserLocaleName(), L"en-US") << "the run's Unix locale is not Wine's default";
    ExpectClockTicks(std::wregex(LR"(([1-9]|1[0-2]):([0-5]\d):([0-5]\d) (AM|PM))"));
}

// Wine takes a program's locale from the Unix environment it inherits, not
// from the environment block it is started with: this suite runs as a ctest
// test of its own whose whole environment is Hungarian.
using HungarianLocale = Effects;

TEST_F(HungarianLocale, ClockShows24HourTimeWithoutALeadingZero) {
    ASSERT_EQ(UserLocaleName(), L"hu-HU") << "run through ctest (e2e_hungarian), with the glibc locale hu_HU.UTF-8";
    ExpectClockTicks(std::wregex(LR"((1?\d|2[0-3]):([0-5]\d):([0-5]\d))"));
}

}  // namespace
