// The renderer's geometry: where fills land, how fills meet, fill rules,
// curves, hit tests, morphs and glyphs.

#include <gtest/gtest.h>

#include "RenderProbe.h"
#include "player/render/Morph.h"
#include "player/render/Text.h"

using namespace probe;
using render::Canvas;
using render::FillStyle;
using render::ShapeBuilder;

namespace {

// Both edges fall on whole pixels (100 / 20 = 5, 200 / 20 = 10). So pixels inside read exactly
// red, and those just across each edge read exactly white, with no partial coverage.
TEST(RenderSolidSquare, LandsOnItsPixelsWithCrispEdgesAtWholePixels) {
    Canvas canvas(20, 20);
    canvas.clear(kWhite);
    draw(canvas, rect(100, 60, 200, 300, FillStyle::solid(kRed)));  // pixels 5..9 × 3..14
    for (PixelCase c : std::vector<PixelCase>{{5, 3, kRed},    {9, 14, kRed},   {7, 8, kRed},   {4, 3, kWhite},
                                              {10, 3, kWhite}, {5, 2, kWhite}, {5, 15, kWhite}, {0, 0, kWhite}})
        EXPECT_EQ(at(canvas, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(RenderSolidSquare, EdgeHalfwayThroughAPixelCoversHalfOfIt) {
    Canvas canvas(10, 10);
    canvas.clear(kWhite);
    draw(canvas, rect(30, 20, 140, 160, FillStyle::solid(kBlack)));  // x 1.5..7, y 1..8
    // The left edge at 30 / 20 = 1.5 px covers half of pixel 1, so its red channel over white is
    // about 255 / 2.
    EXPECT_NEAR(at(canvas, 1, 4).r, 128, 2);
    EXPECT_EQ(at(canvas, 2, 4), kBlack);
    EXPECT_EQ(at(canvas, 0, 4), kWhite);
}

TEST(RenderSolidSquare, PartlyOffTheCanvasDrawsTheVisiblePartOnly) {
    Canvas canvas(10, 10);
    canvas.clear(kWhite);
    // In pixels the rectangle spans x -20..5 and y -20..100; the canvas keeps only columns 0..4,
    // and column 5 lies just past the right edge.
    draw(canvas, rect(-400, -400, 100, 2000, FillStyle::solid(kRed)));
    EXPECT_EQ(at(canvas, 0, 0), kRed);
    EXPECT_EQ(at(canvas, 4, 9), kRed);
    EXPECT_EQ(at(canvas, 5, 0), kWhite);
}

// Two triangles of a square share its slanted diagonal: red has it as fill 1,
// blue as fill 0. Along the seam the two must add up to a whole pixel.
TEST(RenderFillsMeeting, ShareTheirEdgeWithoutBackgroundShowingThrough) {
    ShapeBuilder b;
    b.newStyles({FillStyle::solid(kRed), FillStyle::solid(kBlue)}, {});
    b.setFill1(1);
    b.moveTo({0, 0});
    b.lineTo({400, 0});
    b.setFill1(2);
    b.lineTo({400, 400});
    b.lineTo({0, 400});
    b.setFill1(1);
    b.lineTo({0, 0});
    b.moveTo({400, 0});
    b.setFill0(2);
    b.lineTo({0, 400});
    render::Shape shape = b.build();

    Canvas canvas(20, 20);
    // A green background shows any coverage the two fills leave short, which the g check catches.
    canvas.clear({0, 255, 0, 255});
    // At 0.93 / 20 the 400-twip square becomes 18.6 px across. The diagonal therefore crosses
    // pixels at fractional positions, and the loops stop at 18, inside the square.
    draw(canvas, shape, render::Matrix::scale(0.93 / 20));  // the diagonal crosses pixels anywhere
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x) {
            Rgba p = at(canvas, x, y);
            EXPECT_LE(p.g, 1) << x << "," << y;
            // Red and blue share each seam pixel, and their coverage must add up to 255 within
            // rounding.
            EXPECT_NEAR(p.r + p.b, 255, 2) << x << "," << y;
        }
    EXPECT_EQ(at(canvas, 2, 2), kRed);
    EXPECT_EQ(at(canvas, 15, 15), kBlue);
    // Pixel 19 lies past 18.6 px, so it keeps the green.
    EXPECT_EQ(at(canvas, 19, 19), (Rgba{0, 255, 0, 255}));
}

// Builds through ShapeBuilder the same two style groups that the records test converts, and
// expects the same pixels.
TEST(RenderStyleGroups, NewStyleArraysDrawAboveTheGroupBeforeWithItsStrokes) {
    ShapeBuilder b;
    render::LineStyle outline;
    outline.width = 40;
    outline.color = kBlack;
    b.newStyles({FillStyle::solid(kRed)}, {outline});
    b.setFill1(1);
    b.setLine(1);
    polygon(b, {{0, 0}, {200, 0}, {200, 200}, {0, 200}});  // red with a 2 px black outline
    b.newStyles({FillStyle::solid(kBlue)}, {});
    b.setFill1(1);
    polygon(b, {{100, 100}, {300, 100}, {300, 300}, {100, 300}});  // blue, over both
    Canvas canvas(20, 20);
    canvas.clear(kWhite);
    draw(canvas, b.build());
    for (PixelCase c : std::vector<PixelCase>{{3, 3, kRed}, {9, 3, kBlack}, {10, 12, kBlue}, {12, 12, kBlue},
                                              {16, 3, kWhite}})
        EXPECT_EQ(at(canvas, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(RenderFillRules, OverlappingLoopsOfOneFillFollowTheRule) {
    // An outer square and an inner one drawn the same way round.
    auto build = [](render::FillRule rule) {
        ShapeBuilder b(rule);
        b.newStyles({FillStyle::solid(kBlack)}, {});
        b.setFill1(1);
        polygon(b, {{0, 0}, {200, 0}, {200, 200}, {0, 200}});
        polygon(b, {{60, 60}, {140, 60}, {140, 140}, {60, 140}});
        return b.build();
    };
    // Both loops wind the same way, so the inner square (3..7 px) is crossed twice. Even-odd
    // leaves it empty, while non-zero, with a winding of 2, fills it.
    for (auto [rule, hole] : {std::pair{render::FillRule::EvenOdd, kWhite}, {render::FillRule::NonZero, kBlack}}) {
        Canvas canvas(10, 10);
        canvas.clear(kWhite);
        draw(canvas, build(rule));
        EXPECT_EQ(at(canvas, 5, 5), hole);
        EXPECT_EQ(at(canvas, 1, 1), kBlack);
    }
}

TEST(RenderCurves, FillTheInsideOfTheCurveOnly) {
    // A half disc bulging right: straight edge x=0, curve through (200,200).
    ShapeBuilder b;
    b.newStyles({FillStyle::solid(kBlack)}, {});
    b.setFill1(1);
    b.moveTo({0, 0});
    // For this quadratic, x(t) = 800 t (1 - t) and y(t) = 400 t. At the centre of row 2, y = 50
    // twips, so t = 0.125 and x = 87.5 twips, about 4.4 px; that puts pixel 8 outside the curve.
    b.curveTo({400, 200}, {0, 400});
    b.lineTo({0, 0});
    render::Shape shape = b.build();
    Canvas canvas(20, 20);
    canvas.clear(kWhite);
    // Pixel (11, 10), at (230, 210) twips, lies inside the control triangle but outside the curve,
    // where x is about 199.5. So it is white only if the curve, and not its triangle, bounds the
    // fill.
    draw(canvas, shape);
    // The curve's point furthest right is (200, 200) twips: x = 10 px.
    for (PixelCase c : std::vector<PixelCase>{{1, 10, kBlack}, {8, 10, kBlack}, {11, 10, kWhite},
                                              {8, 2, kWhite},  {3, 3, kBlack},  {5, 19, kWhite}})
        EXPECT_EQ(at(canvas, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(RenderHitTest, FindsFillsHolesAndStrokes) {
    ShapeBuilder b;
    render::LineStyle line;
    line.width = 40;
    b.newStyles({FillStyle::solid(kBlack)}, {line});
    b.setFill1(1);
    polygon(b, {{0, 0}, {200, 0}, {200, 200}, {0, 200}});
    // Both loops are wound the same way; the check at (100, 100) expects a miss, the same as the
    // even-odd result in the fill-rule test.
    polygon(b, {{60, 60}, {140, 60}, {140, 140}, {60, 140}});
    // Clearing fill 1 leaves the curve with only a stroke, from line style 1.
    b.setFill1(0);
    b.setLine(1);
    b.moveTo({500, 0});
    // At t = 0.5 the curve passes through (550, 100). The 40-twip stroke reaches 20 twips to
    // either side, so 565 hits and 590 misses.
    b.curveTo({600, 100}, {500, 200});
    render::Shape shape = b.build();
    struct Case {
        Point p;
        bool hit;
    };
    for (Case c : std::vector<Case>{{{10, 10}, true},
                                    {{100, 100}, false},  // in the hole
                                    {{250, 100}, false},
                                    {{550, 100}, true},  // on the curve's stroke
                                    {{565, 100}, true},
                                    {{590, 100}, false},
                                    {{-5, 10}, false}})
        EXPECT_EQ(shape.hitTest(c.p), c.hit) << c.p.x << "," << c.p.y;
}

TEST(RenderMorph, HalfwayIsBetweenStartAndEndInPlaceAndColour) {
    // A 5-pixel square moving from x 0 to x 10 px while turning from red to blue.
    using Step = render::MorphShape::Step;
    auto move = [](Point a, Point b) {
        Step s;
        s.kind = Step::Kind::Move;
        s.start.to = a;
        s.end.to = b;
        return s;
    };
    // An edge step leaves kind at its default; only the move and the styles step set it.
    auto edge = [](Point a, Point b) {
        Step s;
        s.start.to = a;
        s.end.to = b;
        return s;
    };
    Step styles;
    styles.kind = Step::Kind::Styles;
    styles.setFill1 = true;
    styles.fill1 = 1;
    // The fill pairs run from red to blue, and the empty list gives no line styles. The steps
    // trace a 100-twip square whose end copy sits 200 twips to the right.
    render::MorphShape morph({{FillStyle::solid(kRed), FillStyle::solid(kBlue)}}, {},
                             {styles, move({0, 0}, {200, 0}), edge({100, 0}, {300, 0}), edge({100, 100}, {300, 100}),
                              edge({0, 100}, {200, 100}), edge({0, 0}, {200, 0})});
    // At 32768 the square lies at 100..200 twips, pixels 5..9, in a colour near (128, 0, 128).
    render::Shape half = morph.at(32768);
    Canvas canvas(20, 10);
    canvas.clear(kWhite);
    draw(canvas, half);
    EXPECT_EQ(at(canvas, 4, 2), kWhite);
    EXPECT_LE(distance(at(canvas, 5, 2), {128, 0, 128, 255}), 1);
    EXPECT_LE(distance(at(canvas, 9, 2), {128, 0, 128, 255}), 1);
    EXPECT_EQ(at(canvas, 10, 2), kWhite);
    Canvas end(20, 10);
    end.clear(kWhite);
    // 65535 gives the end shape alone: pixels 10..14 across, fully blue.
    draw(end, morph.at(65535));
    EXPECT_EQ(at(end, 14, 2), kBlue);
}

TEST(RenderGlyphs, OverlappingGlyphsCoverOnceInTheirColour) {
    // One square glyph on a 1024-unit EM square, placed twice overlapping.
    render::Shape glyph = rect(0, -1024, 1024, 0, FillStyle::solid(kBlack));
    // As the pixel probes expect, the two placements cover about 0..10 px and 5..15 px across, so
    // they overlap over 5..9.
    std::vector<render::PlacedGlyph> glyphs = {{&glyph, render::glyphPlacement(0, 200, 200, 1024)},
                                               {&glyph, render::glyphPlacement(100, 200, 200, 1024)}};
    Canvas canvas(20, 20);
    canvas.clear(kWhite);
    render::ColorTransform half;
    // An aMul of 128 draws at about half alpha, so red over white leaves a green channel near 127.
    half.aMul = 128;
    render::drawGlyphs(canvas, glyphs, kRed, kTwipsToPixels, half);
    Rgba single = at(canvas, 2, 5), overlap = at(canvas, 7, 5);
    EXPECT_NEAR(single.g, 127, 2);
    // The overlap reads the same as a single glyph. The glyphs' coverage is therefore merged and
    // painted once; blending twice would leave green near 63.
    EXPECT_EQ(overlap, single);
    EXPECT_EQ(at(canvas, 16, 5), kWhite);
    // Hit points are in twips: 250 lies inside the second glyph only, and 350 lies beyond both.
    EXPECT_TRUE(render::hitTestGlyphs(glyphs, {250, 100}));
    EXPECT_FALSE(render::hitTestGlyphs(glyphs, {350, 100}));
}

}  // namespace
