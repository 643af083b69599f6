// A clip's own drawing made by the drawing methods: what it fills and strokes,
// in which order, its box, and how it shows beneath the clip's children.

#include "DisplayFixtures.h"

#include "player/display/Drawing.h"
#include "player/render/Canvas.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fixtures;
using player::display::Drawing;
using player::display::MoviePlayer;
using render::Point;

namespace {

// White is also what an untouched pixel of the rendering canvas reads in the last test, so a probe
// of empty stage compares against it.
const render::Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};

// Widths are kept in twips, twenty to the pixel: line(2, blue) gives width 40, and line(10, blue)
// gives 200, which reaches 100 twips on each side of the path.
render::LineStyle line(double pixels, render::Rgba colour) {
    render::LineStyle style;
    style.width = static_cast<std::uint16_t>(pixels * 20);
    style.color = colour;
    return style;
}

// A square of side twips with its corner at x, y, as the pen traces it.
void square(Drawing& d, double x, double y, double side, bool close = true) {
    // The sides are drawn in order: top, right, bottom, left. With close false, the last side back
    // to the corner is left out, so any closing must come from the drawing itself.
    d.moveTo({x, y});
    d.lineTo({x + side, y});
    d.lineTo({x + side, y + side});
    d.lineTo({x, y + side});
    if (close) d.lineTo({x, y});
}

// Each case draws into a fresh Drawing and probes points with shape().hitTest, which must be true
// inside a fill or on a stroke. In the triangle case, 200,200 sums to 400, under the hypotenuse x
// + y = 1000, while 800,800 sums to 1600 and lies outside it.
TEST(Drawing, FillsAreClosedAndEvenOdd) {
    struct Case {
        const char* what;
        std::function<void(Drawing&)> draw;
        std::vector<std::pair<Point, bool>> hits;
    };
    const render::FillStyle fill = render::FillStyle::solid(red);
    const std::vector<Case> cases = {
        {"an open triangle closes at endFill",
         [&](Drawing& d) {
             d.beginFill(fill);
             d.moveTo({0, 0});
             d.lineTo({1000, 0});
             d.lineTo({0, 1000});
             d.endFill();
         },
         {{{200, 200}, true}, {{800, 800}, false}}},
        {"a fill never ended still shows",
         [&](Drawing& d) {
             d.beginFill(fill);
             square(d, 0, 0, 1000, false);
         },
         {{{500, 500}, true}}},
        {"a moveTo inside a fill closes one outline and starts another",
         [&](Drawing& d) {
             // The moveTo closes the first outline back to 0,0, making a triangle above the
             // diagonal. So 900,100 (y < x) hits, 100,900 misses, 1500,100 falls in the gap, and
             // 2900,100 lies in the second triangle.
             d.beginFill(fill);
             d.moveTo({0, 0});
             d.lineTo({1000, 0});
             d.lineTo({1000, 1000});
             d.moveTo({2000, 0});
             d.lineTo({3000, 0});
             d.lineTo({3000, 1000});
             d.endFill();
         },
         {{{900, 100}, true}, {{100, 900}, false}, {{1500, 100}, false}, {{2900, 100}, true}}},
        {"a square inside a square is a hole",
         [&](Drawing& d) {
             // Under even-odd filling, 1500,1500 crosses both outlines, an even count, so it is a
             // hole. 500,500 crosses only the outer one.
             d.beginFill(fill);
             square(d, 0, 0, 3000);
             square(d, 1000, 1000, 1000);
             d.endFill();
         },
         {{{500, 500}, true}, {{1500, 1500}, false}}},
        {"lines without a fill are strokes only",
         [&](Drawing& d) {
             // A 2-pixel line is 40 twips, 20 each side of the edge at x = 1000. So 1000,500 hits,
             // 1030,500 is 30 away and misses, and the unfilled middle misses.
             d.lineStyle(line(2, blue));
             square(d, 0, 0, 1000);
         },
         {{{500, 500}, false}, {{1000, 500}, true}, {{1030, 500}, false}}},
        {"clear takes everything",
         [&](Drawing& d) {
             d.lineStyle(line(2, blue));
             d.beginFill(fill);
             square(d, 0, 0, 1000);
             // After clear, the diagonal lineTo toward 1000,1000 passes 500,500 if it starts at
             // the origin. The probe there must still find neither the old fill nor a stroke.
             d.clear();
             d.lineTo({1000, 1000});
         },
         {{{500, 500}, false}}},
    };
    for (const Case& c : cases) {
        Drawing drawing;
        c.draw(drawing);
        for (const auto& [point, expected] : c.hits)
            EXPECT_EQ(drawing.shape().hitTest(point), expected) << c.what << " at " << point.x << "," << point.y;
    }
}

TEST(Drawing, BoundsHoldStrokesAndTheCurvesThemselves) {
    Drawing drawing;
    // An empty drawing has no box at all, not a zero-sized one.
    EXPECT_FALSE(drawing.bounds());
    drawing.lineStyle(line(10, blue));  // 200 twips: 100 on each side
    drawing.moveTo({0, 0});
    drawing.lineTo({1000, 0});
    // The line style is dropped before the curve, so the curve adds no stroke width. That is why
    // yMax is 1000 rather than 1100.
    drawing.lineStyle(std::nullopt);
    drawing.beginFill(render::FillStyle::solid(red));
    // The curve reaches y = 1000 although its control point lies at 2000.
    drawing.curveTo({500, 2000}, {1000, 0});
    drawing.endFill();
    // A quadratic's height is 2t(1-t)·2000 at most. At t = ½ that is 1000, and the x range stays
    // within 0..1000, so the stroke's half width sets xMin, xMax and yMin.
    const auto box = drawing.bounds();
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->xMin, -100);
    EXPECT_DOUBLE_EQ(box->yMin, -100);
    EXPECT_DOUBLE_EQ(box->xMax, 1100);
    EXPECT_DOUBLE_EQ(box->yMax, 1000);
}

// Every call renders the whole player afresh into a 200 by 200 canvas at one pixel per 20 twips.
// Changes made between probes are therefore seen.
render::Rgba probe(MoviePlayer& player, int x, int y) {
    render::Canvas canvas(200, 200);
    player.render(canvas, render::Matrix::scale(1.0 / 20));
    return canvas.pixel(x, y);
}

// The child square at depth 1 lies over the root's red square, so 10,10 shows the child. The green
// square spans 70..90 by 20..40 pixels: 80,25 falls in it and covers the earlier white stroke,
// while 80,5 lies above it on the bare line.
TEST(Drawing, ShowsBeneathTheChildrenAndLaterFillsCoverEarlierStrokes) {
    // A blue square child at 0..20 pixels over the root's drawing.
    auto m = movie(timeline({{place(1, 10)}}));
    m.dictionary.emplace(10, rectangle(0, 0, 400, 400, format::Rgba{0, 0, 255, 255}));
    NoPlatform platform;
    MoviePlayer player(std::move(m), platform);
    player.advanceFrame();
    Drawing& drawing = player.root().drawing();
    drawing.beginFill(render::FillStyle::solid(red));
    square(drawing, 0, 0, 1200);  // 0..60 pixels
    drawing.endFill();
    drawing.lineStyle(line(4, white));
    drawing.moveTo({1600, 0});  // a white line at x = 80 pixels
    drawing.lineTo({1600, 1200});
    drawing.lineStyle(std::nullopt);
    drawing.beginFill(render::FillStyle::solid({0, 255, 0, 255}));
    square(drawing, 1400, 400, 400);  // 70..90 pixels, over the line
    drawing.endFill();
    EXPECT_EQ(probe(player, 10, 10), blue);
    EXPECT_EQ(probe(player, 40, 40), red);
    EXPECT_EQ(probe(player, 80, 5), white);
    EXPECT_EQ(probe(player, 80, 25), (render::Rgba{0, 255, 0, 255}));
    EXPECT_EQ(probe(player, 100, 100), white);  // the background
}

// The gradient space runs from -16384 to 16384 on each axis and is mapped onto the box. Left is 20
// pixels (400 twips), right 120 pixels (2400), the middle height 10 + 25 = 35 pixels (700), and
// the top 10 pixels (200).
TEST(Drawing, AGradientBoxSpansTheBoxFromEdgeToEdge) {
    // A linear gradient from red to blue across a box of 100 by 50 pixels
    // at 20, 10.
    const render::Matrix m = player::display::gradientBox(20, 10, 100, 50, 0);
    const Point left = m.apply({-16384, 0}), right = m.apply({16384, 0}), top = m.apply({0, -16384});
    EXPECT_NEAR(left.x, 400, 1e-9);
    EXPECT_NEAR(right.x, 2400, 1e-9);
    EXPECT_NEAR(left.y, 700, 1e-9);
    EXPECT_NEAR(top.y, 200, 1e-9);
    // A quarter turn: the gradient runs down the box.
    const render::Matrix turned = player::display::gradientBox(0, 0, 100, 100, 3.14159265358979 / 2);
    // With the box's centre at 50,50 pixels (1000,1000 twips), a quarter turn carries the axis's
    // end down to the bottom edge: 1000 by 100 pixels, or 2000 twips.
    const Point end = turned.apply({16384, 0});
    EXPECT_NEAR(end.x, 1000, 1e-6);
    EXPECT_NEAR(end.y, 2000, 1e-6);
}

}  // namespace
