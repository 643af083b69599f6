// The rules of the launcher's window that need no window to check: the error
// box's text and caption, centring, the arrow keys' order and the stored layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "launcher/Catalogue.h"
#include "ui/Unit1Layout.h"
#include "winkit/ErrorBox.h"
#include "winkit/FocusOrder.h"
#include "winkit/Placement.h"

namespace {

// The full stop is added only when the last character sorts after '.': '?' and '7' are above it,
// while ')' and '-' are below it. Bytes from 0x80 up also get the stop, so the comparison treats
// characters as unsigned. An empty message stays empty.
TEST(ErrorBoxText, FullStopOnlyAfterCharactersThatSortAfterIt) {
    struct Case {
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {"Resource Word not found", "Resource Word not found."},
        {"Stream write error", "Stream write error."},
        {"Already a sentence.", "Already a sentence."},
        {"Ends with a digit 7", "Ends with a digit 7."},   // '7' sorts after '.'
        {"Ends in brackets (x)", "Ends in brackets (x)"},  // ')' sorts before '.'
        {"Asks?", "Asks?."},
        {"Hyphen -", "Hyphen -"},
        {"k\xe9sz \xe9", "k\xe9sz \xe9."},  // 8-bit letters sort after '.'
        {"", ""},
    };
    // The message is streamed so that a failing case names itself.
    for (const auto& c : cases) EXPECT_EQ(winkit::ErrorBoxText(c.message), c.shown) << c.message;
}

// Only the part after the last backslash is cut at its first '.', so "a.b" in the folder does not
// count and "my.launcher.v2.exe" gives "my". Letters after the first are lower-cased across the
// whole range, accented capitals included.
TEST(ApplicationTitle, NameBeforeItsFirstFullStopLowerCasedAfterTheFirstLetter) {
    struct Case {
        const wchar_t* path;
        const wchar_t* title;
    };
    const Case cases[] = {
        {L"C:\\Games\\Jatekok.exe", L"Jatekok"},
        {L"C:\\GAMES\\JATEKOK.EXE", L"Jatekok"},
        {L"Z:\\tmp\\build\\Jatekok_noword.exe", L"Jatekok_noword"},
        {L"C:\\a.b\\my.launcher.v2.exe", L"my"},
        {L"C:\\Játékok\\ÉDES.EXE", L"Édes"},  // not garbled through another code page
        {L"C:\\x\\noextension", L"noextension"},
        {L"plain.exe", L"plain"},  // the first letter keeps its case
    };
    for (const auto& c : cases) EXPECT_EQ(winkit::ApplicationTitleFromPath(c.path), c.title);
}

TEST(ScreenCentre, CentresAndNeverStartsOffTheScreen) {
    struct Case {
        int screen, window, origin;
    };
    // Each origin is (screen - window) / 2, truncated and raised to 0 when negative. For example,
    // (768 - 523) / 2 = 122.5 gives 122, (781 - 780) / 2 = 0.5 gives 0, and 640 - 780 is negative,
    // so 0.
    const Case cases[] = {
        {1024, 780, 122}, {768, 523, 122}, {1280, 780, 250}, {1024, 523, 250},
        {781, 780, 0},    {640, 780, 0},   {480, 523, 0},    {780, 780, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(winkit::CenteredOrigin(c.screen, c.window), c.origin) << c.screen;
}

// The buttons of the stored layout by tab order, with their captions.
std::map<int, std::pair<std::string, bool>> ButtonsByTabOrder() {
    std::map<int, std::pair<std::string, bool>> buttons;
    // Catalogue rows count from 1, hence the - 1. Tile buttons are always enabled.
    for (const auto& tile : layout::Tiles) buttons[tile.tabOrder] = {Games[tile.game - 1].caption, true};
    // BitButtons[0] is the disabled clock and [1] the enabled exit button. A map keeps one entry
    // per key, so a tab order used twice would leave fewer than 16 entries.
    buttons[layout::BitButtons[0].tabOrder] = {"clock", layout::BitButtons[0].enabled};
    buttons[layout::BitButtons[1].tabOrder] = {"Kilepes", layout::BitButtons[1].enabled};
    return buttons;
}

TEST(ArrowKeys, WalkTheStoredTabOrderWrappingAndPassingOverTheClock) {
    const auto buttons = ButtonsByTabOrder();
    ASSERT_EQ(buttons.size(), 16u);
    ASSERT_EQ(buttons.rbegin()->first, 15);  // tab orders 0..15, none twice
    std::vector<bool> enabled;
    std::vector<std::string> names;
    for (const auto& [order, button] : buttons) {
        names.push_back(button.first);
        enabled.push_back(button.second);
    }
    // Finds the button's position in tab order, asks NextInTabOrder for the next enabled position
    // in that direction, and maps it back to a caption.
    const auto move = [&](const std::string& from, bool forward) {
        const auto at = std::find(names.begin(), names.end(), from) - names.begin();
        return names[winkit::NextInTabOrder(enabled, static_cast<std::size_t>(at), forward)];
    };
    struct Case {
        const char* from;
        bool forward;
        const char* to;
    };
    // Exit sits at tab order 14 and the disabled clock at 15. Forward from exit skips 15 and wraps
    // to 0, which is Bola; backward from Bola wraps to 15, skips it and stops at 14.
    const Case cases[] = {
        {"G-Ball", true, "Mumu"},          {"Mumu", false, "G-Ball"},        {"Bola", true, "Crossword"},
        {"Bola", false, "Kilepes"},        {"Word Search", true, "Kilepes"}, {"Kilepes", true, "Bola"},
        {"Kilepes", false, "Word Search"}, {"Numbles", true, "Bowling"},
    };
    for (const auto& c : cases) EXPECT_EQ(move(c.from, c.forward), c.to) << c.from;
}

// With no other button enabled, the starting index comes back, even for a list of one.
TEST(ArrowKeys, StayPutWhenNoOtherButtonIsEnabled) {
    EXPECT_EQ(winkit::NextInTabOrder({false, true, false}, 1, true), 1u);
    EXPECT_EQ(winkit::NextInTabOrder({true}, 0, false), 0u);
}

TEST(StoredLayout, EachTileButtonSitsSixPixelsBelowItsPicture) {
    for (const auto& tile : layout::Tiles) {
        EXPECT_EQ(tile.buttonAt.x, tile.pictureAt.x) << tile.game;
        // For example, 8 + 130 + 6 = 144 and 168 + 136 = 304, matching the stored buttons.
        EXPECT_EQ(tile.buttonAt.y, tile.pictureAt.y + layout::PictureSize.cy + 6) << tile.game;
    }
}

}  // namespace
