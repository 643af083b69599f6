// Edit texts with an embedded font: the text decoded from its bytes, HTML
// reduced to what it shows, where each glyph goes, the formatted text with
// its markup, and how far the text reaches.

#include "player/display/RichText.h"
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
        {"line ends",
         format::TextAlign::Left,
         false,
         U"A\rB\r\nC",
         {{40, top, 1}, {40, top + 200, 1}, {40, top + 400, 1}}},
        {"no wrap runs on", format::TextAlign::Left, false, std::u32string(25, U'A'), {{40, top, 25}}},
        {"wrap at the space",
         format::TextAlign::Left,
         true,
         std::u32string(15, U'A') + U" " + std::u32string(10, U'B'),
         {{40, top, 15}, {40, top + 200, 10}}},
        {"a word longer than the line breaks",
         format::TextAlign::Left,
         true,
         std::u32string(25, U'A'),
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

// A format of the given font and size, the rest as a new field has it.
TextFormat formatOf(const char* face, double size) {
    TextFormat f = defaultTextFormat();
    f.font = face;
    f.size = size;
    return f;
}

RichText plain(std::u32string text, const TextFormat& format) {
    RichText rich;
    rich.replace(0, 0, text, format);
    return rich;
}

TEST(RichText, MarkupNestsWhatChangesAndReusesOpenTags) {
    const char* open =
        "<P ALIGN=\"LEFT\"><FONT FACE=\"Serif\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"0\">";
    RichText rich = plain(U"one two three", formatOf("Serif", 12));
    TextFormat sans, bold, big, serif;
    sans.font = "Sans", bold.bold = true, big.size = 14, serif.font = "Serif";
    rich.setFormat(2, 9, sans);
    rich.setFormat(4, 7, big);
    rich.setFormat(6, 8, serif);
    // A run back in an open tag's format closes down to it; one in a new
    // format opens only what differs from the tag around it.
    EXPECT_EQ(rich.html(true),
              std::string(open) +
                  "on<FONT FACE=\"Sans\">e <FONT SIZE=\"14\">tw<FONT FACE=\"Serif\">o</FONT></FONT>"
                  "</FONT> <FONT FACE=\"Sans\">t</FONT>hree</FONT></P>");
}

TEST(RichText, LinksAndFlagsSitInsideTheInnermostFont) {
    RichText rich = plain(U"abc", formatOf("Serif", 12));
    TextFormat bold, big, link;
    bold.bold = true, big.size = 14, link.url = "u";
    rich.setFormat(0, 3, bold);
    rich.setFormat(0, 3, link);
    rich.setFormat(1, 2, big);
    EXPECT_EQ(rich.html(true),
              "<P ALIGN=\"LEFT\"><FONT FACE=\"Serif\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" "
              "KERNING=\"0\"><A HREF=\"u\" TARGET=\"\"><B>a</B></A><FONT SIZE=\"14\"><A HREF=\"u\" TARGET=\"\"><B>b</B>"
              "</A></FONT><A HREF=\"u\" TARGET=\"\"><B>c</B></A></FONT></P>");
}

TEST(RichText, ParagraphFieldsCoverWholeParagraphsAndShowAsTextFormat) {
    RichText rich = plain(U"ab\rcd\r", formatOf("Serif", 12));
    TextFormat margin, bold;
    margin.leftMargin = 5, margin.align = format::TextAlign::Center;
    bold.bold = true;
    rich.setFormat(1, 2, margin);
    rich.setFormat(0, 1, bold);
    EXPECT_EQ(rich.formatAt(0).leftMargin, 5);          // the paragraph's start too
    EXPECT_EQ(rich.formatAt(3).leftMargin, 0);          // not the next paragraph
    EXPECT_EQ(rich.formatOf(0, 2).bold, std::nullopt);  // mixed
    EXPECT_EQ(rich.formatOf(0, 1).bold, true);
    EXPECT_EQ(rich.formatOf(2, 2), TextFormat{});  // an empty range sets nothing
    const std::string font = "<FONT FACE=\"Serif\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"0\">";
    EXPECT_EQ(rich.html(true), "<TEXTFORMAT LEFTMARGIN=\"5\"><P ALIGN=\"CENTER\">" + font +
                                       "<B>a</B>b</FONT></P></TEXTFORMAT><P ALIGN=\"LEFT\">" + font + "cd</FONT></P>");
    EXPECT_EQ(RichText().html(true), "");
}

TEST(RichText, ReadsMarkup) {
    struct Case {
        const char* markup;
        bool multiline;
        std::u32string text;
        int version = 8;
    };
    const Case cases[] = {
        {"<p>one</p><p>two</p>", true, U"one\rtwo\r"},
        {"<p>one</p><p>two</p>", false, U"onetwo"},
        {"one\ntwo", false, U"one\rtwo"},
        {"a<br>b", true, U"a\rb"},
        {"&lt;&amp;&gt;&quot;&apos;&nbsp;&bogus;", false, U"<&>\"'\u00A0&bogus;"},
        {"<unknown>kept</unknown>", false, U"kept"},
        // Text between tags that is only white space counts before version 8 only.
        {" <p>a</p>\n <p>b</p> ", false, U" a\r b ", 8},
        {" <p>a</p>\n <p>b</p> ", false, U"ab", 7},
        {"<b> x </b>\n", false, U" x ", 7},
        {"\n\t", true, U"", 7},
    };
    for (const Case& c : cases) {
        RichText rich;
        rich.setHtml(c.markup, defaultTextFormat(), c.multiline, true, c.version);
        EXPECT_EQ(rich.text(), c.text) << c.markup << " in version " << c.version;
    }
    // KERNING too is read from version 8 on.
    for (const int version : {7, 8}) {
        RichText rich;
        rich.setHtml("<font kerning=\"1\">k</font>", defaultTextFormat(), false, true, version);
        EXPECT_EQ(rich.formatAt(0).kerning, version >= 8) << version;
    }
    RichText rich;
    rich.setHtml(
        "<textformat leftmargin='3' tabstops='1,2'><font face=\"Sans\" size=\"+2\" color=\"#ff0000\">"
        "<b>x</b></font></textformat>y",
        defaultTextFormat(), false, true);
    const TextFormat& x = rich.formatAt(0);
    EXPECT_EQ(x.font, "Sans");
    EXPECT_EQ(x.size, 14);
    EXPECT_EQ(x.color, 0xFF0000u);
    EXPECT_EQ(x.bold, true);
    EXPECT_EQ(x.leftMargin, 3);
    EXPECT_EQ(x.tabStops, (std::vector<double>{1, 2}));
    EXPECT_EQ(rich.formatAt(1).font, "Times New Roman");
}

TEST(RichText, HtmlColours) {
    const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
        {"#AbC", 0xABC},          {"#2345678", 0x345678}, {"#23g45", 0x23},     {"#  234567", 0x234567},
        {"234567", std::nullopt}, {"#g1", std::nullopt},  {"# ", std::nullopt},
    };
    for (const auto& [text, colour] : cases) EXPECT_EQ(htmlColour(text), colour) << text;
}

TEST(MeasureLines, WholeTwipAdvancesWrappedAtSpaces) {
    // 'A'..'Z' and ' ' advance 500 of 1000 units: 100.5 twips at 201 twips
    // (10.05 pixels), cut to 100.
    const format::Font f = font();
    TextFormat format = formatOf("F", 10.05);
    format.leading = 3;
    const auto fontFor = [&](const TextFormat&) { return &f; };
    const auto one = measureLines(plain(U"AB", format), fontFor, false, 0);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_DOUBLE_EQ(one[0].width, 200);
    EXPECT_DOUBLE_EQ(one[0].height, 160 + 40);  // 160.8 and 40.2 cut
    EXPECT_DOUBLE_EQ(one[0].leading, 60);

    // A left-aligned line broken at a space keeps the space; others do not.
    const auto wrapped = measureLines(plain(U"AAA BB", format), fontFor, true, 450);
    ASSERT_EQ(wrapped.size(), 2u);
    EXPECT_DOUBLE_EQ(wrapped[0].width, 400);
    EXPECT_DOUBLE_EQ(wrapped[1].width, 200);
    format.align = format::TextAlign::Center;
    EXPECT_DOUBLE_EQ(measureLines(plain(U"AAA BB", format), fontFor, true, 450)[0].width, 300);
}

TEST(LayoutRichText, EachRunInItsOwnSizeAndColourOnSharedBaselines) {
    const format::Font f = font();
    const auto fontFor = [&](const TextFormat& format) { return format.font == "F" ? &f : nullptr; };
    TextFormat small = formatOf("F", 10), big = formatOf("Other", 20);
    big.color = 0xFF0000;
    RichText rich = plain(U"AB\rC", small);
    rich.setFormat(1, 2, big);
    // The second run's face is not embedded: the field's font draws it.
    const auto glyphs = layoutRichText(field(format::TextAlign::Left, false), rich, fontFor, f);
    ASSERT_EQ(glyphs.size(), 3u);
    // One baseline under the tallest run's ascent (800 of 1000 at 400 twips).
    EXPECT_DOUBLE_EQ(glyphs[0].x, 40);
    EXPECT_DOUBLE_EQ(glyphs[0].y, 40 + 320);
    EXPECT_DOUBLE_EQ(glyphs[0].size, 200);
    EXPECT_DOUBLE_EQ(glyphs[1].x, 40 + 100);
    EXPECT_DOUBLE_EQ(glyphs[1].y, 40 + 320);
    EXPECT_DOUBLE_EQ(glyphs[1].size, 400);
    EXPECT_EQ(glyphs[1].color, 0xFF0000u);
    EXPECT_EQ(glyphs[1].font, &f);
    // The next line starts below the first one's descent.
    EXPECT_DOUBLE_EQ(glyphs[2].y, 40 + 320 + 80 + 160);
    // Right-aligned, each line ends at the box's inner edge.
    rich.setFormat(0, 4, [] {
        TextFormat right;
        right.align = format::TextAlign::Right;
        return right;
    }());
    const auto aligned = layoutRichText(field(format::TextAlign::Left, false), rich, fontFor, f);
    EXPECT_DOUBLE_EQ(aligned[0].x, 2040 - 300);
    EXPECT_DOUBLE_EQ(aligned[2].x, 2040 - 100);
}

TEST(MeasureLines, TabsGoToTheNextStopOfTheLineTheyLandOn) {
    // Each letter 100 twips (5 pixels); stops at 12 and 30 pixels.
    const format::Font f = font();
    TextFormat format = formatOf("F", 10);
    format.tabStops = std::vector<double>{12, 30};
    const auto fontFor = [&](const TextFormat&) { return &f; };
    // A to 240, BB past the first stop to 600, C; a tab past the last stop takes no room.
    EXPECT_DOUBLE_EQ(measureLines(plain(U"A\tBB\tC\tD", format), fontFor, false, 0)[0].width, 600 + 200);
    // Wrapped without a space, the line breaks at the letter that does not
    // fit, and the next line's tabs count from its own start.
    const auto wrapped = measureLines(plain(U"A\tBB\tCCC\tD", format), fontFor, true, 750);
    ASSERT_EQ(wrapped.size(), 2u);
    EXPECT_DOUBLE_EQ(wrapped[0].width, 700);
    EXPECT_DOUBLE_EQ(wrapped[1].width, 240 + 100);
}

}  // namespace
