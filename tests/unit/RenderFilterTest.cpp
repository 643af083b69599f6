// Bitmap filters on a layer: how far a blur spreads an edge, a shadow's
// offset and its inner form, a colour matrix, and the box they may grow to.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "RenderProbe.h"

using namespace probe;
using render::Canvas;
using render::FillStyle;
using render::Filter;

namespace {

Filter blurOf(double size, int passes) {
    Filter f;
    f.kind = Filter::Kind::Blur;
    f.blurX = f.blurY = size;
    f.passes = passes;
    return f;
}

// A red square of 10 pixels at (10, 10) on white, drawn through the filters.
Canvas filteredSquare(const std::vector<Filter>& filters) {
    Canvas canvas(40, 40);
    canvas.clear(kWhite);
    canvas.beginLayer();
    draw(canvas, rect(200, 200, 400, 400, FillStyle::solid(kRed)));
    canvas.endFilteredLayer(filters, 1, render::BlendMode::Normal);
    return canvas;
}

TEST(RenderFilter, BoxBlurSpreadsAnEdgeOverItsWidthPerPass) {
    // One pass of 4 pixels: the edge at x = 10 ramps over x 8..11, half
    // way at the edge; the middle of the square keeps its colour.
    const Canvas one = filteredSquare({blurOf(4, 1)});
    EXPECT_EQ(at(one, 15, 15), kRed);
    EXPECT_EQ(at(one, 7, 15), kWhite);
    const Rgba edgeOut = at(one, 9, 15), edgeIn = at(one, 10, 15);
    EXPECT_NEAR(edgeOut.g, 255 * 5 / 8, 2) << edgeOut;  // 3/8 of the box covers red
    EXPECT_NEAR(edgeIn.g, 255 * 3 / 8, 2) << edgeIn;
    EXPECT_EQ(edgeIn.r, 255);
    // Two passes reach twice as far.
    const Canvas two = filteredSquare({blurOf(4, 2)});
    EXPECT_LT(at(two, 6, 15).g, 255);
    EXPECT_EQ(at(two, 5, 15), kWhite);
    // A blur of one pixel or less leaves the picture alone.
    const Canvas none = filteredSquare({blurOf(1, 3)});
    EXPECT_EQ(at(none, 9, 15), kWhite);
    EXPECT_EQ(at(none, 10, 15), kRed);
}

TEST(RenderFilter, DropShadowFallsAtItsAngleBehindTheObject) {
    Filter shadow;
    shadow.kind = Filter::Kind::DropShadow;
    shadow.colors = {kBlack};
    shadow.distance = 5;
    shadow.angle = std::numbers::pi / 2;  // straight down
    const Canvas canvas = filteredSquare({shadow});
    EXPECT_EQ(at(canvas, 15, 15), kRed);    // the object stays on top
    EXPECT_EQ(at(canvas, 15, 22), kBlack);  // below it, moved 5 pixels
    EXPECT_EQ(at(canvas, 15, 26), kWhite);
    EXPECT_EQ(at(canvas, 15, 8), kWhite);   // nothing above
    EXPECT_EQ(at(canvas, 22, 15), kWhite);  // nor beside

    // Inner: the shadow of the outside falls inside the object's top edge.
    shadow.inner = true;
    const Canvas inner = filteredSquare({shadow});
    EXPECT_EQ(at(inner, 15, 11), kBlack);
    EXPECT_EQ(at(inner, 15, 17), kRed);
    EXPECT_EQ(at(inner, 15, 22), kWhite);  // nothing outside

    // Knockout: only the shadow, the object cut out of it.
    shadow.inner = false;
    shadow.knockout = true;
    const Canvas knocked = filteredSquare({shadow});
    EXPECT_EQ(at(knocked, 15, 12), kWhite);
    EXPECT_EQ(at(knocked, 15, 22), kBlack);
}

TEST(RenderFilter, GlowSurroundsTheObjectInItsColour) {
    Filter glow;
    glow.kind = Filter::Kind::Glow;
    glow.colors = {kBlue};
    glow.blurX = glow.blurY = 4;
    glow.strength = 2;
    const Canvas canvas = filteredSquare({glow});
    EXPECT_EQ(at(canvas, 15, 15), kRed);
    const Rgba near = at(canvas, 9, 15);
    EXPECT_EQ(near.r, near.g) << near;  // blue over white, no red
    EXPECT_LT(near.r, 200) << near;
    EXPECT_EQ(near.b, 255);
    EXPECT_EQ(at(canvas, 5, 15), kWhite);
}

TEST(RenderFilter, ColourMatrixMapsEachChannel) {
    Filter matrix;
    matrix.kind = Filter::Kind::ColorMatrix;
    // Red becomes green, green is dropped, blue gets 100 added, alpha halved.
    matrix.matrix = {0, 0, 0, 0, 0,  1, 0, 0, 0, 0,  0, 0, 1, 0, 100,  0, 0, 0, 0.5f, 0};
    Canvas canvas(40, 40);
    canvas.beginLayer();
    draw(canvas, rect(200, 200, 400, 400, FillStyle::solid(kRed)));
    canvas.endFilteredLayer({&matrix, 1}, 1, render::BlendMode::Normal);
    const Rgba p = render::unpremultiply(canvas.pixel(15, 15));
    EXPECT_NEAR(p.r, 0, 1);
    EXPECT_NEAR(p.g, 255, 1);
    EXPECT_NEAR(p.b, 100, 1);
    EXPECT_NEAR(p.a, 128, 1);
    EXPECT_EQ(canvas.pixel(5, 5).a, 0);  // untouched outside what was drawn
}

TEST(RenderFilter, ReachGrowsByBlurPassesAndDistance) {
    Filter shadow;
    shadow.kind = Filter::Kind::DropShadow;
    shadow.blurX = 6, shadow.blurY = 2, shadow.passes = 2, shadow.distance = 4;
    shadow.angle = std::numbers::pi / 4;
    const render::Reach reach = render::reachOf({&shadow, 1}, 1);
    EXPECT_EQ(reach.left, 3 * 2 + 3);   // box of 6 reaches 3 a pass; 4 at 45 degrees is 3 across
    EXPECT_EQ(reach.top, 1 * 2 + 3);
    const render::Reach doubled = render::reachOf({&shadow, 1}, 2);
    EXPECT_EQ(doubled.left, 6 * 2 + 6);
}

}  // namespace
