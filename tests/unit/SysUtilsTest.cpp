/*
 * Checks winkit's system-text helpers: trimming blanks, line breaks and full stops from the end of
 * a message, the message the system gives for a sharing violation, and expanding a relative file
 * name against the current directory.
 */
#include <gtest/gtest.h>

#include "winkit/SysUtils.h"

namespace {

// Trimming stops at the first character from the end that is not a blank, a break or a full stop.
// Stops inside the text, as in "v1.2", stay, and a text made only of stops trims to empty.
TEST(SysErrorMessage, TrailingBlanksLineBreaksAndFullStopsGo) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"Access denied.\r\n", "Access denied"},
        {"Sharing violation. \t. \r\n", "Sharing violation"},
        {"v1.2 ready", "v1.2 ready"},
        {"...", ""},
        {"", ""},
        {"d\xe9j\xe0 vu.", "d\xe9j\xe0 vu"},  // 8-bit letters are not blanks
    };
    for (const auto& c : cases) EXPECT_EQ(winkit::TrimTrailingBlanksAndStops(c.in), c.out) << c.in;
}

TEST(SysErrorMessage, SystemTextHasNoTrailingStopOrBreak) {
    const std::string text = winkit::SysErrorMessage(ERROR_SHARING_VIOLATION);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '.');
    EXPECT_GT(static_cast<unsigned char>(text.back()), ' ');
}

TEST(ExpandFileName, RelativeNamesExpandAgainstTheCurrentDirectory) {
    char current[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, current);
    std::string expected = current;
    // The directory has a trailing backslash only at a drive root, so one is added only when it is
    // missing.
    if (expected.back() != '\\') expected += '\\';
    EXPECT_EQ(winkit::ExpandFileName("Proba.exe"), expected + "Proba.exe");
}

}  // namespace
