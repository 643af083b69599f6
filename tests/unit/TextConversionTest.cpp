#include <gtest/gtest.h>

#include <string>

#include "winkit/TextConversion.h"

namespace {

using winkit::Encoding;

TEST(TextConversion, RoundTripsThroughUtf8) {
    struct Case {
        std::string utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"", L""},
        {"J\xC3\xA1t\xC3\xA9kok", L"J\u00E1t\u00E9kok"},
        {"\xC5\x91\xC5\xB1", L"\u0151\u0171"},               // Hungarian double acute accents
        {"\xF0\x9F\x8E\xB2", L"\U0001F3B2"},                 // beyond the first plane: a surrogate pair
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},  // an embedded NUL is text too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(winkit::Widen(c.utf8, Encoding::Utf8), c.wide) << c.utf8;
        EXPECT_EQ(winkit::Utf8(c.wide), c.utf8) << c.utf8;
    }
}

TEST(TextConversion, BrokenUtf8BecomesTheReplacementCharacter) {
    EXPECT_EQ(winkit::Widen("a\xC3", Encoding::Utf8), L"a\uFFFD");
}

TEST(TextConversion, AnsiIsTheSystemCodePage) {
    // "á" is 0xE1 in every Latin code page this program meets (1250, 1252).
    EXPECT_EQ(winkit::Widen("\xE1", Encoding::Ansi), L"\u00E1");
    EXPECT_EQ(winkit::Narrow(L"\u00E1", Encoding::Ansi), "\xE1");
}

}  // namespace
