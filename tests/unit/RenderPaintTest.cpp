// The renderer's paints: gradients (linear, radial, focal; spread modes;
// interpolation), bitmap fills (clipped and repeating, nearest and smoothed)
// and colour transforms.

#include <gtest/gtest.h>

#include <cmath>

#include "RenderProbe.h"

using namespace probe;
using render::Canvas;
using render::FillStyle;
using render::Matrix;

namespace {

Rgba mixed(Rgba a, Rgba b, double t) {
    // Rounds each channel at fraction t from a to b, so 0 to 255 at t = 0.5 gives lround(127.5) =
    // 128.
    auto m = [&](int x, int y) { return uint8_t(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// The gradient square's x axis from `from` to `to` twips, on the y axis unscaled.
FillStyle linearGradient(double from, double to, render::Spread spread, Rgba a, Rgba b) {
    FillStyle f;
    f.kind = FillStyle::Kind::LinearGradient;
    // The gradient square is 32768 units wide, so scaling by (to − from) / 32768 and centring at
    // their midpoint maps it onto from..to. For 200..600, s = 400/32768 and the centre is 400.
    double s = (to - from) / 32768;
    f.gradient.matrix = {s, 0, 0, s, (from + to) / 2, 0};
    // Ratio 0 gives a and ratio 255 gives b, the two ends of the gradient table.
    f.gradient.stops = {{0, a}, {255, b}};
    f.gradient.spread = spread;
    return f;
}

struct SpreadCase {
    render::Spread spread;
    int x;     // pixel
    double t;  // where along the gradient its centre lies
};

TEST(RenderLinearGradient, EndsMiddleAndSpreadBeyondTheEnds) {
    // From 10 px to 30 px across a 40 px wide rectangle.
    for (SpreadCase c : std::vector<SpreadCase>{{render::Spread::Pad, 2, 0},
                                                {render::Spread::Pad, 10, 0.025},
                                                {render::Spread::Pad, 20, 0.525},
                                                {render::Spread::Pad, 29, 0.975},
                                                {render::Spread::Pad, 37, 1},
                                                {render::Spread::Reflect, 35, 0.725},
                                                {render::Spread::Reflect, 5, 0.225},
                                                {render::Spread::Repeat, 35, 0.275},
                                                {render::Spread::Repeat, 5, 0.775}}) {
        Canvas canvas(40, 4);
        canvas.clear(kWhite);
        // The gradient runs 200..600 twips, or 10..30 px, so pixel x's centre gives t = (x + 0.5 −
        // 10) / 20. Pixel 20 gives 10.5 / 20 = 0.525. At pixel 35, t = 1.275: Reflect folds it to
        // 0.725 and Repeat wraps it to 0.275. At pixel 5, t = −0.225 gives 0.225 and 0.775.
        draw(canvas, rect(0, 0, 800, 80, linearGradient(200, 600, c.spread, kRed, kBlue)));
        // A distance of up to 2 allows for rounding of gradient table entries.
        EXPECT_LE(distance(at(canvas, c.x, 1), mixed(kRed, kBlue, c.t)), 2)
            << "spread " << int(c.spread) << " pixel " << c.x << ": " << at(canvas, c.x, 1);
    }
}

TEST(RenderLinearGradient, LinearRgbInterpolationIsLighterInTheMiddle) {
    FillStyle f = linearGradient(0, 400, render::Spread::Pad, kBlack, kWhite);
    Canvas rgb(20, 2), linear(20, 2);
    draw(rgb, rect(0, 0, 400, 40, f));
    f.gradient.interpolation = render::Interpolation::LinearRgb;
    draw(linear, rect(0, 0, 400, 40, f));
    // Half of the light in linear terms is sRGB 188.
    EXPECT_NEAR(at(rgb, 10, 0).r, 134, 3);
    // Encoding linear 0.525 with the sRGB curve gives about 192, lighter than the 134 of plain
    // mixing.
    EXPECT_NEAR(at(linear, 10, 0).r, 192, 6);
}

struct StopsCase {
    std::vector<render::GradientStop> stops;
    int x;  // pixel; the gradient's table position at its centre is x, past 255 the end
    Rgba expected;
};

TEST(RenderLinearGradient, StopsInTheirOrderEvenWhenRatiosRepeatOrRunBackwards) {
    const Rgba green{0, 255, 0, 255}, cyan{0, 255, 255, 255}, magenta{255, 0, 255, 255}, yellow{255, 255, 0, 255};
    // Stops are read in list order, so a lower ratio after a higher one starts a new segment
    // rather than being sorted in. At 60, red..green over 31..80 gives (60 − 31) / 49.
    const std::vector<render::GradientStop> backwards = {{31, kRed},       {80, green}, {50, cyan},
                                                         {100, magenta}, {200, kBlue}, {150, yellow}};
    // These lists set two stops on the same ratio, at the ends and inside.
    const std::vector<render::GradientStop> equalEnds = {{0, kRed}, {0, kBlue}, {255, green}, {255, cyan}};
    const std::vector<render::GradientStop> equalInside = {{70, kRed}, {70, kBlue}, {140, green}, {140, cyan}};
    for (const StopsCase& c : std::vector<StopsCase>{
             {{{0, kRed}, {128, kRed}, {128, kBlue}, {255, kBlue}}, 100, kRed},
             {{{0, kRed}, {128, kRed}, {128, kBlue}, {255, kBlue}}, 140, kBlue},
             {backwards, 10, kRed},                             // before the first ratio
             {backwards, 60, mixed(kRed, green, 29.0 / 49)},   // 31..80
             {backwards, 90, mixed(cyan, magenta, 40.0 / 50)},  // 80 closes nothing past it; 50..100 does
             {backwards, 240, yellow},                          // past every ratio: the last stop
             {equalEnds, 0, kBlue},
             {equalEnds, 300, green},
             {equalInside, 30, kRed},
             {equalInside, 300, cyan}}) {
        // Only the matrix is used from here, because the stops are replaced next. 0..5120 twips is
        // 256 px, so each pixel's centre sits near table position x.
        FillStyle f = linearGradient(0, 5120, render::Spread::Pad, kRed, kRed);
        f.gradient.stops = c.stops;
        Canvas canvas(320, 1);
        draw(canvas, rect(0, 0, 6400, 20, f));
        EXPECT_LE(distance(at(canvas, c.x, 0), c.expected), 3) << "pixel " << c.x << ": " << at(canvas, c.x, 0);
    }
}

TEST(RenderRadialGradient, RunsFromTheCentreToTheRimAndFocalMovesTheStart) {
    // Circle of radius 10 px centred at (10, 10) px.
    FillStyle f;
    f.kind = FillStyle::Kind::RadialGradient;
    // 200/16384 makes the unit circle a radius of 200 twips (10 px), centred at (200, 200) twips,
    // which is (10, 10) px.
    f.gradient.matrix = {200.0 / 16384, 0, 0, 200.0 / 16384, 200, 200};
    f.gradient.stops = {{0, kWhite}, {255, kBlack}};
    Canvas radial(20, 20);
    draw(radial, rect(0, 0, 400, 400, f));
    // Pixel (9, 9) has its centre at (9.5, 9.5), sqrt(0.5) ≈ 0.707 px from the middle, so t ≈
    // 0.07. Pixel (15, 9) has its centre 5.5 across and 0.5 up, sqrt(30.5) ≈ 5.52 px, so t ≈
    // 0.552.
    EXPECT_NEAR(at(radial, 9, 9).r, 255 * (1 - 0.07), 3);   // its centre 0.7 px from the middle
    EXPECT_NEAR(at(radial, 15, 9).r, 255 * (1 - 0.552), 3);  // 5.52 px out
    EXPECT_EQ(at(radial, 0, 0), kBlack);                        // beyond the rim: padded

    f.kind = FillStyle::Kind::FocalGradient;
    // The focus is moved along x by half the radius, 5 px.
    f.gradient.focalPoint = 0.5;  // the focus at (15, 10) px
    Canvas focal(20, 20);
    draw(focal, rect(0, 0, 400, 400, f));
    // Pixel (14, 9) is next to the focus, where t is near 0, so it stays near white.
    EXPECT_GE(at(focal, 14, 9).r, 235);
    EXPECT_LT(at(focal, 9, 9).r, 180);
    // On the rim the end colour, whatever the focus.
    EXPECT_LE(at(focal, 19, 9).r, 40);
    EXPECT_LE(at(focal, 0, 9).r, 40);
}

// A 2 × 2 bitmap, each of its pixels 4 canvas pixels wide.
struct BitmapFixture {
    // The pixels are red, blue on the top row and black, white below. They are stored
    // premultiplied and packed, as BitmapView expects.
    std::vector<uint32_t> pixels = {render::packPremultiplied(kRed), render::packPremultiplied(kBlue),
                                    render::packPremultiplied(kBlack), render::packPremultiplied(kWhite)};
    // Resolves only id 7, so any other id finds no bitmap. The view points into pixels, so the
    // fixture must outlive each draw that uses it.
    render::BitmapLookup lookup() const {
        return [this](uint16_t id) -> std::optional<render::BitmapView> {
            if (id != 7) return std::nullopt;
            return render::BitmapView{pixels.data(), 2, 2, 2};
        };
    }
    static FillStyle fill(bool repeat, bool smooth) {
        FillStyle f;
        f.kind = FillStyle::Kind::Bitmap;
        f.bitmapId = 7;
        // A scale of 80 maps one bitmap pixel to 80 twips, which is 4 canvas pixels, so the 2 × 2
        // bitmap covers 8 × 8 px.
        f.bitmapMatrix = Matrix::scale(80);
        f.repeat = repeat;
        f.smooth = smooth;
        return f;
    }
};

struct BitmapCase {
    bool repeat, smooth;
    int x, y;
    Rgba expected;
};

TEST(RenderBitmapFill, ClippedExtendsItsEdgesAndRepeatingTiles) {
    BitmapFixture bitmap;
    // Clipped fills extend the nearest edge pixel, so (15, 1) is blue and (1, 15) is black.
    // Repeating fills tile every 8 px, so pixel 9 falls on the next tile's first column, which is
    // red.
    for (BitmapCase c : std::vector<BitmapCase>{{false, false, 1, 1, kRed},
                                                {false, false, 5, 1, kBlue},
                                                {false, false, 5, 6, kWhite},
                                                {false, false, 15, 1, kBlue},  // right of it: its edge
                                                {false, false, 15, 15, kWhite},
                                                {false, false, 1, 15, kBlack},
                                                {true, false, 9, 1, kRed},  // the next tile
                                                {true, false, 13, 1, kBlue},
                                                {true, false, 9, 13, kBlack},
                                                {false, true, 1, 1, kRed},  // smoothed, still its colour at the corner
                                                {false, true, 15, 1, kBlue}}) {
        Canvas canvas(20, 20);
        canvas.clear(kWhite);
        // Passes the default colour transform and the fixture's lookup, so bitmap id 7 resolves to
        // the 2 × 2 pixels.
        draw(canvas, rect(0, 0, 400, 400, BitmapFixture::fill(c.repeat, c.smooth)), kTwipsToPixels, {},
             bitmap.lookup());
        EXPECT_EQ(at(canvas, c.x, c.y), c.expected)
            << (c.repeat ? "repeat" : "clip") << (c.smooth ? " smooth " : " nearest ") << c.x << "," << c.y;
    }
}

TEST(RenderBitmapFill, SmoothingBlendsNeighboursWhereNearestDoesNot) {
    BitmapFixture bitmap;
    Canvas smooth(20, 20), nearest(20, 20);
    draw(smooth, rect(0, 0, 400, 400, BitmapFixture::fill(false, true)), kTwipsToPixels, {}, bitmap.lookup());
    draw(nearest, rect(0, 0, 400, 400, BitmapFixture::fill(false, false)), kTwipsToPixels, {}, bitmap.lookup());
    // Canvas pixel 3 lies 3/8 of a bitmap pixel from red's centre towards blue.
    EXPECT_LE(distance(at(smooth, 3, 1), mixed(kRed, kBlue, 0.375)), 2);
    EXPECT_EQ(at(nearest, 3, 1), kRed);
}

TEST(RenderBitmapFill, MissingBitmapDrawsNothing) {
    Canvas canvas(4, 4);
    canvas.clear(kWhite);
    FillStyle f = BitmapFixture::fill(true, true);
    f.bitmapId = 8;
    // Id 8 makes the lookup return nullopt, and the white under the rect shows that nothing is
    // painted.
    draw(canvas, rect(0, 0, 80, 80, f), kTwipsToPixels, {}, BitmapFixture().lookup());
    EXPECT_EQ(at(canvas, 1, 1), kWhite);
}

TEST(RenderColorTransform, AppliesToSolidsGradientsAndBitmaps) {
    render::ColorTransform cx;
    // Multipliers are out of 256: red 255 × 128 / 256 = 127.5, truncated to 127.
    cx.rMul = 128;
    cx.gAdd = 100;
    cx.bMul = 0;
    cx.bAdd = 255;
    BitmapFixture bitmap;
    // Red through it: (127, 100, 255) opaque; multiplying truncates.
    const Rgba expected{127, 100, 255, 255};
    // The same transform must give the same result for each fill kind. The 40-twip rect covers
    // pixels 0..1, which lie inside the bitmap's red top-left pixel.
    for (const FillStyle& f : {FillStyle::solid(kRed), linearGradient(0, 40, render::Spread::Pad, kRed, kRed),
                               BitmapFixture::fill(false, false)}) {
        Canvas canvas(4, 4);
        canvas.clear(kWhite);
        draw(canvas, rect(0, 0, 40, 40, f), kTwipsToPixels, cx, bitmap.lookup());
        EXPECT_EQ(at(canvas, 1, 1), expected) << "kind " << int(f.kind);
    }
}

TEST(RenderColorTransform, AlphaBlendsOverWhatIsBelow) {
    render::ColorTransform half;
    half.aMul = 128;
    Canvas canvas(4, 4);
    canvas.clear(kWhite);
    draw(canvas, rect(0, 0, 80, 80, FillStyle::solid(kBlue)), kTwipsToPixels, half);
    // Alpha 255 × 128 / 256 truncates to 127, so blue covers white by 127/255 and red and green
    // land near 128, within 1 of 127.
    EXPECT_LE(distance(at(canvas, 1, 1), {127, 127, 255, 255}), 1);
    render::ColorTransform outer;
    outer.rAdd = 10;
    // The combined transform keeps both parts: red gains 10 from outer and alpha is halved to 127
    // from half.
    EXPECT_EQ((outer * half).apply(kBlue), (Rgba{10, 0, 255, 127}));
}

}  // namespace
