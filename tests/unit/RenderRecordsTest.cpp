// The renderer's forms of the parsed records: style groups, fill kinds,
// morphs paired by edge order, and static text laid out through its fonts.

#include <gtest/gtest.h>

#include "RenderProbe.h"
#include "player/render/FromRecords.h"

using namespace probe;
using render::Canvas;
namespace fmt = player::format;

namespace {

// Builds a style-change record that names only the given fill and line indices; each std::nullopt
// leaves that field without a value.
fmt::StyleChange styles(std::optional<uint32_t> fill0, std::optional<uint32_t> fill1, std::optional<uint32_t> line) {
    fmt::StyleChange c;
    c.fill0 = fill0;
    c.fill1 = fill1;
    c.line = line;
    return c;
}

// A square's four edges, clockwise from (x, y).
void square(fmt::ShapeRecords& records, int32_t x, int32_t y, int32_t size) {
    // The fifth point repeats the first, so edge i runs from pts[i] to pts[i + 1] and the fourth
    // edge closes the square.
    int32_t pts[5][2] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}};
    for (int i = 0; i < 4; ++i) {
        fmt::Edge e;
        e.fromX = pts[i][0], e.fromY = pts[i][1];
        e.toX = pts[i + 1][0], e.toY = pts[i + 1][1];
        // The control point sits at the edge's midpoint, so an edge read as a quadratic curve is
        // still straight; for an edge from 0 to 200, integer halving gives 100.
        e.controlX = (e.fromX + e.toX) / 2, e.controlY = (e.fromY + e.toY) / 2;
        records.push_back(e);
    }
}

// Sets only the colour; the kind and every other field keep their defaults.
fmt::FillStyle solid(Rgba c) {
    fmt::FillStyle f;
    f.color = {c.r, c.g, c.b, c.a};
    return f;
}

TEST(RenderFromRecords, NewStyleArraysDrawAboveTheGroupBeforeWithItsStrokes) {
    fmt::Shape shape;
    shape.fills = {solid(kRed)};
    fmt::LineStyle line;
    line.width = 40;
    line.color = {0, 0, 0, 255};
    shape.lines = {line};
    // The first square spans 0..200 twips, which is 0..10 px. The 40-twip line is 2 px wide and
    // centred on the edges, so along the right edge it covers x = 9..11 px.
    shape.records.push_back(styles(std::nullopt, 1, 1));
    square(shape.records, 0, 0, 200);  // red with a 2 px black outline
    fmt::StyleChange next = styles(std::nullopt, 1, 0);
    next.newStyles = true;
    next.fills = {solid(kBlue)};
    shape.records.push_back(next);
    square(shape.records, 100, 100, 200);  // blue, over the red square and its outline

    Canvas canvas(20, 20);
    canvas.clear(kWhite);
    draw(canvas, render::buildShape(shape));
    EXPECT_EQ(at(canvas, 3, 3), kRed);
    EXPECT_EQ(at(canvas, 9, 3), kBlack);    // the outline at x = 10 px
    EXPECT_EQ(at(canvas, 10, 12), kBlue);   // the outline under blue
    EXPECT_EQ(at(canvas, 12, 12), kBlue);
    EXPECT_EQ(at(canvas, 16, 3), kWhite);
}

TEST(RenderFromRecords, BitmapFillKindsGiveRepeatAndSmoothing) {
    struct Case {
        fmt::FillKind kind;
        bool repeat, smooth;
    };
    for (Case c : {Case{fmt::FillKind::RepeatingBitmap, true, true}, Case{fmt::FillKind::ClippedBitmap, false, true},
                   Case{fmt::FillKind::RepeatingBitmapHard, true, false},
                   Case{fmt::FillKind::ClippedBitmapHard, false, false}}) {
        fmt::FillStyle f;
        f.kind = c.kind;
        f.bitmapId = 3;
        // The fifth matrix value comes through as bitmapMatrix.tx, which the last check reads.
        f.matrix = {20, 0, 0, 20, 5, 6};
        render::FillStyle r = render::toFillStyle(f);
        EXPECT_EQ(r.kind, render::FillStyle::Kind::Bitmap);
        // Streaming the kind names the failing case, since the loop gives no other label.
        EXPECT_EQ(r.repeat, c.repeat) << int(c.kind);
        EXPECT_EQ(r.smooth, c.smooth) << int(c.kind);
        EXPECT_EQ(r.bitmapMatrix.tx, 5);
    }
}

TEST(RenderFromRecords, MorphPairsEdgesInOrderWhateverTheEndShapeMoves) {
    fmt::MorphShape morph;
    // Each fill entry pairs a start style with an end style, so the fill's colour runs from red to
    // blue across the morph.
    morph.fills = {{solid(kRed), solid(kBlue)}};
    morph.startRecords.push_back(styles(std::nullopt, 1, std::nullopt));
    square(morph.startRecords, 0, 0, 100);
    fmt::StyleChange move;
    move.moveX = 200;
    move.moveY = 0;
    // The end records open with a move to (200, 0) that adds no edge, so the end square's four
    // edges still pair one for one with the start's.
    morph.endRecords.push_back(move);
    square(morph.endRecords, 200, 0, 100);

    Canvas canvas(20, 10);
    canvas.clear(kWhite);
    // A ratio of 32768 out of 65535 is about halfway. The square moves from 0..100 twips to
    // 200..300 twips, so here it sits at 100..200 twips, pixels 5..9, with each channel near 255 /
    // 2, within 1 of 128.
    draw(canvas, render::buildMorph(morph).at(32768));
    EXPECT_EQ(at(canvas, 4, 2), kWhite);
    EXPECT_LE(distance(at(canvas, 5, 2), {128, 0, 128, 255}), 1);
    EXPECT_LE(distance(at(canvas, 9, 2), {128, 0, 128, 255}), 1);
    EXPECT_EQ(at(canvas, 10, 2), kWhite);
}

// A font of one glyph: a square filling its em box above the baseline.
fmt::Font squareFont(int32_t em) {
    fmt::Font font;
    font.emSquare = em;
    fmt::Glyph glyph;
    glyph.shape.push_back(styles(std::nullopt, 1, std::nullopt));
    // The square runs from y = -em to 0, so it stands on the baseline; the loop draws it with both
    // 1024 and 20480 and expects the same pixels from each.
    square(glyph.shape, 0, -em, em);
    font.glyphs.push_back(glyph);
    return font;
}

TEST(RenderFromRecords, StaticTextPlacesGlyphsByAdvanceHeightAndColour) {
    for (int32_t em : {1024, 20480}) {
        render::Font font = render::buildFont(squareFont(em));
        fmt::StaticText text;
        // The text matrix shifts everything 20 twips, which is 1 px, to the right. The first glyph
        // then covers 20..120 twips and the second, advanced by 120, covers 140..240.
        text.matrix = {1, 0, 0, 1, 20, 0};
        fmt::TextRecord first;
        first.fontId = 1;
        first.color = {255, 0, 0, 255};
        first.x = 0;
        first.y = 200;
        first.height = 100;                   // 5 px squares
        first.glyphs = {{0, 120}, {0, 120}};  // 6 px apart
        fmt::TextRecord missing = first;
        // Only font id 1 resolves in the lookup below, so this record has no font; the record
        // after it must still be drawn.
        missing.fontId = 2;
        fmt::TextRecord second = first;
        second.color = {0, 0, 255, 255};
        second.y = 360;
        second.glyphs = {{0, 120}, {5, 0}};  // the glyph past the font's end is skipped
        text.records = {first, missing, second};
        // Returns nullptr for any id but 1.
        auto fonts = [&](fmt::CharacterId id) { return id == 1 ? &font : nullptr; };

        Canvas canvas(20, 20);
        canvas.clear(kWhite);
        render::drawStaticText(canvas, text, fonts, kTwipsToPixels, {});
        // Glyphs over pixels 1..5 and 7..11 across, 5..9 down; the second record 13..17 down.
        for (PixelCase c : std::vector<PixelCase>{{1, 5, kRed},
                                                  {5, 9, kRed},
                                                  {6, 7, kWhite},
                                                  {7, 7, kRed},
                                                  {11, 7, kRed},
                                                  {12, 7, kWhite},
                                                  {0, 7, kWhite},
                                                  {1, 13, kBlue},
                                                  {7, 13, kWhite}})
            EXPECT_EQ(at(canvas, c.x, c.y), c.expected) << "em " << em << " at " << c.x << "," << c.y;
        // Hit points are taken after the text matrix. At x = 130 the point lies in the gap between
        // 120 and 140 twips. Before the shift, the same x would fall inside the second glyph's
        // 120..220.
        EXPECT_TRUE(render::hitTestStaticText(text, fonts, {60, 150}));
        EXPECT_FALSE(render::hitTestStaticText(text, fonts, {130, 150}));
    }
}

}  // namespace
