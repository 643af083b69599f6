// Strokes: hairlines, widths under scaling, caps, joins and the no-scale flags.

#include <gtest/gtest.h>

#include "RenderProbe.h"

using namespace probe;
using render::Canvas;
using render::LineStyle;
using render::ShapeBuilder;

namespace {

render::Shape polyline(const LineStyle& style, const std::vector<Point>& pts) {
    ShapeBuilder b;
    b.newStyles({}, {style});
    b.setLine(1);
    b.moveTo(pts.front());
    for (std::size_t i = 1; i < pts.size(); ++i) b.lineTo(pts[i]);
    return b.build();
}

LineStyle line(uint16_t width, render::Cap cap = render::Cap::Round, render::Join join = render::Join::Round) {
    LineStyle s;
    s.width = width;
    s.color = kBlack;
    s.startCap = s.endCap = cap;
    s.join = join;
    return s;
}

TEST(RenderStroke, HairlineIsOnePixelWideAtAnyScale) {
    // Along y = 5.5 px, so that its pixel is row 5 exactly.
    for (double scale : {1.0, 4.0, 0.25}) {
        Canvas canvas(40, 40);
        canvas.clear(kWhite);
        render::Matrix m = render::Matrix::scale(scale / 20) * render::Matrix::translate(0, 110 / scale);
        draw(canvas, polyline(line(0), {{40 / scale, 0}, {300 / scale, 0}}), render::Matrix::translate(0, 0) * m);
        EXPECT_EQ(at(canvas, 8, 5), kBlack) << scale;
        EXPECT_EQ(at(canvas, 8, 4), kWhite) << scale;
        EXPECT_EQ(at(canvas, 8, 6), kWhite) << scale;
    }
}

struct CapCase {
    render::Cap cap;
    int x, y;
    int red;  // the red channel: 0 covered, 255 untouched
    int tolerance;
};

TEST(RenderStroke, WidthAndCapsAtTheEnds) {
    // 5 px wide along y = 10 px from x = 5 to x = 15 px.
    for (CapCase c : std::vector<CapCase>{{render::Cap::None, 5, 10, 0, 0},
                                          {render::Cap::None, 4, 10, 255, 0},
                                          {render::Cap::None, 10, 8, 0, 0},
                                          {render::Cap::None, 10, 7, 128, 2},  // the edge at 7.5
                                          {render::Cap::None, 10, 6, 255, 0},
                                          {render::Cap::Square, 3, 8, 0, 0},
                                          {render::Cap::Square, 2, 10, 128, 2},
                                          {render::Cap::Square, 17, 10, 128, 2},
                                          {render::Cap::Round, 3, 10, 0, 2},
                                          {render::Cap::Round, 3, 8, 128, 90},  // the round corner cut off
                                          {render::Cap::Round, 16, 10, 0, 2}}) {
        Canvas canvas(20, 20);
        canvas.clear(kWhite);
        draw(canvas, polyline(line(100, c.cap), {{100, 200}, {300, 200}}));
        EXPECT_NEAR(at(canvas, c.x, c.y).r, c.red, c.tolerance) << "cap " << int(c.cap) << " " << c.x << "," << c.y;
    }
}

TEST(RenderStroke, JoinsFillTheOuterCornerAsAsked) {
    // A right angle at (15, 5) px, 5 px wide; pixel (16, 3) lies in the outer corner.
    auto corner = [](render::Join join, double miterLimit) {
        LineStyle s = line(100, render::Cap::None, join);
        s.miterLimit = miterLimit;
        Canvas canvas(20, 20);
        canvas.clear(kWhite);
        draw(canvas, polyline(s, {{100, 100}, {300, 100}, {300, 300}}));
        return at(canvas, 16, 3).r;
    };
    EXPECT_EQ(corner(render::Join::Miter, 3), 0);
    // The bevel's edge from (15, 2.5) to (17.5, 5) leaves an eighth of the pixel.
    EXPECT_NEAR(corner(render::Join::Bevel, 3), 255 * 7 / 8, 3);
    const int round = corner(render::Join::Round, 3);
    EXPECT_GT(round, 20);
    EXPECT_LT(round, 180);
    // A right angle's miter is 1.41 widths long: beyond a limit of 1.2 it is bevelled.
    EXPECT_EQ(corner(render::Join::Miter, 1.2), corner(render::Join::Bevel, 3));
}

TEST(RenderStroke, ClosedPathJoinsAtItsStartInsteadOfCapping) {
    LineStyle s = line(100, render::Cap::None, render::Join::Miter);
    Canvas canvas(20, 20);
    canvas.clear(kWhite);
    draw(canvas, polyline(s, {{100, 100}, {300, 100}, {300, 300}, {100, 300}, {100, 100}}));
    EXPECT_EQ(at(canvas, 3, 3), kBlack);  // the start's outer corner
    EXPECT_EQ(at(canvas, 10, 10), kWhite);
}

TEST(RenderStroke, NoScaleKeepsTheWidthUnderAScaledMatrix) {
    LineStyle s = line(100, render::Cap::None);
    s.noHScale = s.noVScale = true;
    Canvas canvas(40, 40);
    canvas.clear(kWhite);
    // Scaled 3 times: the line runs along y = 15 px from x = 3 to 27 px.
    draw(canvas, polyline(s, {{20, 100}, {180, 100}}), render::Matrix::scale(3.0 / 20));
    EXPECT_EQ(at(canvas, 10, 13), kBlack);
    EXPECT_NEAR(at(canvas, 10, 12).r, 128, 2);
    EXPECT_EQ(at(canvas, 10, 11), kWhite);
    EXPECT_EQ(at(canvas, 10, 18), kWhite);
}

TEST(RenderStroke, FillStyleOfALinePaintsIt) {
    LineStyle s = line(100, render::Cap::None);
    s.fill = render::FillStyle::solid(kBlue);
    Canvas canvas(20, 20);
    canvas.clear(kWhite);
    draw(canvas, polyline(s, {{100, 200}, {300, 200}}));
    EXPECT_EQ(at(canvas, 10, 10), kBlue);
}

}  // namespace
