// Edit texts with an embedded font: the text decoded from its bytes, HTML
// reduced to what it shows, and where each glyph goes.

#include "player/display/TextLayout.h"

#include <gtest/gtest.h>

using namespace player::display;
namespace format = player::format;

namespace {

TEST(DecodeText, Utf8FromVersionSixAnsiBefore) {
    EXPECT_EQ(decodeText("\xC3\xA1rv\xC3\xADz", true), U"\u00E1rv\u00EDz");
    EXPECT_EQ(decodeText("\xC3\xA1", false), U"\u00C3\u00A1");
    EXPECT_EQ(decodeText("\xE2\x82\xAC!", true), U"\u20AC!");
    // A broken or cut sequence gives one replacement a byte and goes on.
    EXPECT_EQ(decodeText("a\xC3", true), U"a\uFFFD");
    EXPECT_EQ(decodeText("\xE2\x28\xA1", true), U"\uFFFD(\uFFFD");
}

TEST(HtmlToPlain, DropsTagsBreaksLinesDecodesEntities) {
    EXPECT_EQ(htmlToPlain("<p align=\"left\"><font face=\"Arial\">Score: <b>10</b></font></p>"), "Score: 10");
    EXPECT_EQ(htmlToPlain("<p>one</p><p>two</p>"), "one\rtwo");
    EXPECT_EQ(htmlToPlain("a<br>b &lt;&amp;&gt; &quot;c&quot;"), "a\rb <&> \"c\"");
    EXPECT_EQ(htmlToPlain("unclosed <b"), "unclosed ");
}

// A layout font of em square 1000 whose glyphs 'A'..'Z', ' ' and '*' advance 500
// units; ascent 800, descent 200.
format::Font font() {
    format::Font f;
    f.emSquare = 1000;
    f.hasLayout = true;
    f.ascent = 800;
    f.descent = 200;
    for (char16_t c = 'A'; c <= 'Z'; ++c) f.glyphs.push_back(format::Glyph{{}, c, 500, {}});
    f.glyphs.push_back(format::Glyph{{}, u' ', 500, {}});
    f.glyphs.push_back(format::Glyph{{}, u'*', 500, {}});
    return f;
}

// A field 0..2080 twips wide (2000 inside the gutters) at text height 200:
// each character 100 twips wide, lines 200 apart.
format::EditText field(format::TextAlign align, bool wrap) {
    format::EditText f;
    f.bounds = {0, 2080, 0, 1000};
    f.fontHeight = 200;
    f.hasLayout = true;
    f.align = align;
    f.wordWrap = wrap;
    f.multiline = true;
    return f;
}

struct Line {
    double x, y;
    std::size_t glyphs;
};

std::vector<Line> lines(const std::vector<LaidGlyph>& laid) {
    std::vector<Line> out;
    for (const LaidGlyph& g : laid)
        if (out.empty() || out.back().y != g.y)
            out.push_back({g.x, g.y, 1});
        else
            ++out.back().glyphs;
    return out;
}

TEST(LayoutEditText, AlignsBreaksAndWrapsLines) {
    struct Case {
        const char* name;
        format::TextAlign align;
        bool wrap;
        std::u32string text;
        std::vector<Line> expected;  // first glyph's origin and glyph count per line
    };
    const double top = kTextGutter + 160;  // the first baseline: gutter and ascent
    const Case cases[] = {
        {"left", format::TextAlign::Left, false, U"AB", {{40, top, 2}}},
        {"right", format::TextAlign::Right, false, U"AB", {{2040 - 200, top, 2}}},
        {"center", format::TextAlign::Center, false, U"AB", {{40 + 900, top, 2}}},
        {"line ends", format::TextAlign::Left, false, U"A\rB\r\nC", {{40, top, 1}, {40, top + 200, 1}, {40, top + 400, 1}}},
        {"no wrap runs on", format::TextAlign::Left, false, std::u32string(25, U'A'), {{40, top, 25}}},
        {"wrap at the space", format::TextAlign::Left, true, std::u32string(15, U'A') + U" " + std::u32string(10, U'B'),
         {{40, top, 15}, {40, top + 200, 10}}},
        {"a word longer than the line breaks", format::TextAlign::Left, true, std::u32string(25, U'A'),
         {{40, top, 20}, {40, top + 200, 5}}},
    };
    for (const Case& c : cases) {
        const auto laid = lines(layoutEditText(field(c.align, c.wrap), font(), c.text));
        ASSERT_EQ(laid.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < laid.size(); ++i) {
            EXPECT_DOUBLE_EQ(laid[i].x, c.expected[i].x) << c.name << " line " << i;
            EXPECT_DOUBLE_EQ(laid[i].y, c.expected[i].y) << c.name << " line " << i;
            EXPECT_EQ(laid[i].glyphs, c.expected[i].glyphs) << c.name << " line " << i;
        }
    }
}

TEST(LayoutEditText, MarginsIndentLeadingAndPasswordStars) {
    auto f = field(format::TextAlign::Left, false);
    f.leftMargin = 100;
    f.indent = 50;
    f.leading = 40;
    const auto shown = lines(layoutEditText(f, font(), U"A\rB"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_DOUBLE_EQ(shown[0].x, 40 + 100 + 50);
    EXPECT_DOUBLE_EQ(shown[1].x, 40 + 100);
    EXPECT_DOUBLE_EQ(shown[1].y - shown[0].y, 200 + 40);

    f.password = true;
    const auto hidden = layoutEditText(f, font(), U"AB");
    ASSERT_EQ(hidden.size(), 2u);
    EXPECT_EQ(hidden[0].index, font().glyphs.size() - 1);  // '*'
}

}  // namespace
