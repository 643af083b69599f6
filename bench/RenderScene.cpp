/*
 * Builds the benchmark's three scenes as plain data and draws them with our renderer. Each scene
 * function shapes outlines in twips with ShapeBuilder, keeps the built shapes in the Scene, and
 * adds one Placed entry per shape with its matrix and colour transform. The Placed pointers are
 * filled in only after every shape has been pushed. drawWithOurs clears the canvas, then draws the
 * placed shapes in order through a lookup that maps bitmap id 1 to the shared 64 × 64 bitmap. The
 * phase argument moves and turns shapes so that successive frames differ.
 */
#include "bench/RenderScene.h"

#include <cmath>
#include <memory>

#include "player/render/Text.h"

namespace bench {
namespace {

using render::FillStyle;
using render::LineStyle;
using render::Point;
using render::Rgba;
using render::ShapeBuilder;

constexpr double kPi = 3.14159265358979323846;
// Twips to pixels: 20 twips a pixel, so an 11000-twip-wide stage is 550 px.
const render::Matrix kStage = render::Matrix::scale(1.0 / 20);

// A closed loop of quadratic curves through n points on an ellipse-like
// blob, control points pushed out by bulge.
void blob(ShapeBuilder& b, double cx, double cy, double r, int n, double bulge, double turn) {
    // k is 1 for points on the loop and bulge for the control points, which sit that much farther
    // from the centre.
    auto pt = [&](double a, double k) { return Point{cx + std::cos(a) * r * k, cy + std::sin(a) * r * k}; };
    b.moveTo(pt(turn, 1));
    for (int i = 0; i < n; ++i) {
        // With n = 8 each step is 45°. The control point sits at the middle angle, and the last a1
        // is turn + 2π, so the loop ends where moveTo started it.
        double a0 = turn + 2 * kPi * i / n, a1 = turn + 2 * kPi * (i + 1) / n;
        b.curveTo(pt((a0 + a1) / 2, bulge), pt(a1, 1));
    }
}

void polygon(ShapeBuilder& b, const std::vector<Point>& pts) {
    // Starting at the last point makes the final lineTo land back there, closing the outline
    // without an extra call.
    b.moveTo(pts.back());
    for (const Point& p : pts) b.lineTo(p);
}

FillStyle linear(Rgba a, Rgba b, render::Matrix m) {
    FillStyle f;
    f.kind = FillStyle::Kind::LinearGradient;
    f.gradient.matrix = m;
    // Ratios 0 and 255 are the two ends of the gradient, so the colour runs from a to b across it.
    f.gradient.stops = {{0, a}, {255, b}};
    return f;
}

FillStyle radial(std::vector<render::GradientStop> stops, render::Matrix m) {
    FillStyle f;
    f.kind = FillStyle::Kind::RadialGradient;
    f.gradient.matrix = m;
    f.gradient.stops = std::move(stops);
    return f;
}

// The gradient square onto a box of twips.
render::Matrix boxOf(double x0, double y0, double x1, double y1) {
    // Scaling by the box size over 32768 fits the gradient square to the box, and the translation
    // puts its centre at the box's centre. Example: boxOf(6000, 400, 10000, 4400) scales by
    // 4000/32768 and centres at (8000, 2400), the sun blob's centre.
    return {(x1 - x0) / 32768, 0, 0, (y1 - y0) / 32768, (x0 + x1) / 2, (y0 + y1) / 2};
}

render::Shape oGlyph() {
    // An "o" on a 1024 em square: outer and inner loop, the inner reversed.
    ShapeBuilder b;
    b.newStyles({FillStyle::solid({0, 0, 0, 255})}, {});
    b.setFill1(1);
    blob(b, 512, -400, 380, 8, 1.08, 0);
    // The inner loop runs the same way as the outer one but carries the fill on its other side
    // (fill0). The area inside it therefore stays empty, leaving a ring.
    b.setFill1(0);
    b.setFill0(1);
    blob(b, 512, -400, 220, 8, 1.08, 0);
    return b.build();
}

}  // namespace

const std::vector<uint32_t>& sceneBitmap() {
    // Built once on the first call, so every lookup hands out a pointer into the same vector.
    static const std::vector<uint32_t> pixels = [] {
        std::vector<uint32_t> p(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Red and green ramp by 4 a pixel (0 to 252), and blue alternates 200 and 40 in 8
                // × 8 checks.
                Rgba c{uint8_t(x * 4), uint8_t(y * 4), uint8_t(((x / 8 + y / 8) & 1) ? 200 : 40), 255};
                p[y * 64 + x] = render::packPremultiplied(c);
            }
        return p;
    }();
    return pixels;
}

render::BitmapLookup sceneBitmaps() {
    return [](uint16_t id) -> std::optional<render::BitmapView> {
        // Any id other than 1 finds no bitmap.
        if (id != 1) return std::nullopt;
        return render::BitmapView{sceneBitmap().data(), 64, 64, 64};
    };
}

Scene titleCard(float phase) {
    Scene s;
    s.name = "title card";
    s.shapes.reserve(16);
    // The stage in twips: 550 × 400 px gives 11000 × 8000.
    const double W = s.width * 20, H = s.height * 20;
    auto add = [&](render::Shape shape, render::Matrix m = kStage, render::ColorTransform cx = {}) {
        s.shapes.push_back(std::move(shape));
        s.placed.push_back({nullptr, m, cx});
    };
    {  // background
        ShapeBuilder b;
        b.newStyles({linear({30, 60, 160, 255}, {250, 200, 120, 255}, {0, H / 32768, -W / 32768, 0, W / 2, H / 2})},
                    {});
        b.setFill1(1);
        polygon(b, {{0, 0}, {W, 0}, {W, H}, {0, H}});
        add(b.build());
    }
    {  // sun
        ShapeBuilder b;
        b.newStyles({radial({{0, {255, 255, 200, 255}}, {160, {255, 200, 60, 255}}, {255, {255, 120, 0, 0}}},
                            boxOf(6000, 400, 10000, 4400))},
                    {});
        b.setFill1(1);
        blob(b, 8000, 2400, 2000, 8, 1.08, 0);
        add(b.build());
    }
    for (int i = 0; i < 6; ++i) {  // hills and clouds
        ShapeBuilder b;
        b.newStyles({FillStyle::solid({uint8_t(40 + 30 * i), 140, uint8_t(60 + 20 * i), 255})}, {});
        b.setFill1(1);
        // Odd-numbered blobs sit 400 twips lower, and phase + i gives each blob its own starting
        // angle.
        blob(b, 1000 + i * 1800, 6600 + (i % 2) * 400, 1500 + 150 * i, 6, 1.2, phase + i);
        add(b.build());
    }
    {  // bitmap band
        ShapeBuilder b;
        FillStyle f;
        f.kind = FillStyle::Kind::Bitmap;
        f.bitmapId = 1;
        // A rotation by phase scaled by 20, so one bitmap pixel covers 20 twips, one stage pixel.
        f.bitmapMatrix = {20 * std::cos(phase), 20 * std::sin(phase), -20 * std::sin(phase), 20 * std::cos(phase),
                          0, 0};
        b.newStyles({f}, {});
        b.setFill1(1);
        polygon(b, {{600, 5000}, {4600, 5000}, {4600, 6200}, {600, 6200}});
        add(b.build());
    }
    {  // star sprite, spinning
        ShapeBuilder b;
        LineStyle outline;
        outline.width = 60;
        outline.color = {120, 60, 0, 255};
        b.newStyles({FillStyle::solid({255, 220, 0, 255})}, {outline});
        b.setFill1(1);
        b.setLine(1);
        std::vector<Point> star;
        for (int i = 0; i < 10; ++i) {
            // Ten points 36° apart alternate radius 1000 and 400, making five points.
            double a = kPi * i / 5, r = i % 2 ? 400 : 1000;
            star.push_back({std::cos(a) * r, std::sin(a) * r});
        }
        polygon(b, star);
        add(b.build(),
            kStage * render::Matrix{std::cos(phase), std::sin(phase), -std::sin(phase), std::cos(phase), 2000, 2000});
    }
    {  // button
        ShapeBuilder b;
        LineStyle outline;
        outline.width = 40;
        outline.color = {20, 20, 20, 255};
        b.newStyles({linear({80, 200, 80, 255}, {20, 100, 20, 255}, {0, 1200.0 / 32768, -1, 0, 0, 7400})}, {outline});
        b.setFill1(1);
        b.setLine(1);
        b.moveTo({7400, 6800});
        b.lineTo({9600, 6800});
        b.curveTo({10000, 6800}, {10000, 7200});
        b.lineTo({10000, 7600});
        b.curveTo({10000, 8000}, {9600, 8000});
        b.lineTo({7400, 8000});
        b.curveTo({7000, 8000}, {7000, 7600});
        b.lineTo({7000, 7200});
        b.curveTo({7000, 6800}, {7400, 6800});
        add(b.build());
    }
    {  // caption: 24 glyphs, 36 px high
        render::Shape glyph = oGlyph();
        for (int i = 0; i < 24; ++i)
            add(render::Shape(glyph), kStage * render::glyphPlacement(600 + i * 420, 1600, 720, 1024),
                {256, 256, 256, 256, 0, 0, 0, 0});
    }
    // Pointers are taken only now, because push_back may reallocate shapes and move the shapes
    // added earlier.
    for (std::size_t i = 0; i < s.placed.size(); ++i) s.placed[i].shape = &s.shapes[i];
    return s;
}

Scene busyFrame(float phase) {
    Scene s;
    s.name = "busy frame";
    s.background = {240, 240, 230, 255};
    // 300 blobs and 100 strokes fill this reserve exactly, and the pointers are taken at the end
    // in any case.
    s.shapes.reserve(400);
    for (int i = 0; i < 300; ++i) {
        ShapeBuilder b;
        b.newStyles({FillStyle::solid({uint8_t(i * 37), uint8_t(i * 91), uint8_t(i * 53), 160})}, {});
        b.setFill1(1);
        // fmod wraps positions onto the 11000 × 8000-twip stage. phase * 400 drifts each blob
        // sideways from frame to frame.
        double x = std::fmod(i * 733.0 + phase * 400, 11000), y = std::fmod(i * 419.0, 8000);
        blob(b, x, y, 300 + (i % 7) * 60, 5, 1.3, phase + i);
        s.shapes.push_back(b.build());
    }
    for (int i = 0; i < 100; ++i) {
        ShapeBuilder b;
        LineStyle line;
        // Widths run 20 to 180 twips, 1 to 9 px.
        line.width = uint16_t(20 + (i % 5) * 40);
        line.color = {uint8_t(i * 13), 40, uint8_t(200 - i), 255};
        b.newStyles({}, {line});
        b.setLine(1);
        double x = std::fmod(i * 997.0, 10000), y = std::fmod(i * 613.0 + phase * 300, 7600);
        b.moveTo({x, y});
        b.curveTo({x + 600, y - 400}, {x + 1200, y});
        b.lineTo({x + 1200, y + 400});
        s.shapes.push_back(b.build());
    }
    for (const render::Shape& shape : s.shapes) s.placed.push_back({&shape, kStage, {}});
    return s;
}

Scene seam() {
    Scene s;
    s.name = "seam";
    s.background = {0, 255, 0, 255};
    ShapeBuilder b;
    // Fill 1 is red and fill 2 is blue.
    b.newStyles({FillStyle::solid({255, 0, 0, 255}), FillStyle::solid({0, 0, 255, 255})}, {});
    // Two triangles of a square, split by a slanted diagonal.
    const double S = 7000;
    b.setFill1(1);
    b.moveTo({0, 0});
    b.lineTo({S, 0});
    b.setFill1(2);
    b.lineTo({S, S});
    b.lineTo({0, S * 0.9});
    b.setFill1(1);
    b.lineTo({0, 0});
    b.moveTo({S, 0});
    // fill1 stays red from the earlier setFill1(1), so this diagonal has red on one side and blue
    // on the other. Both triangles share this one edge.
    b.setFill0(2);
    b.lineTo({0, S * 0.9});
    s.shapes.push_back(b.build());
    // The fractional offset puts the square's edges mid-pixel. The square is 7000 twips, 350 px,
    // and its lower edge falls at 11.7 + 315 px on the left, as countSeam assumes.
    s.placed.push_back({&s.shapes[0], render::Matrix::translate(13.3, 11.7) * kStage, {}});
    return s;
}

void drawWithOurs(const Scene& scene, render::Canvas& canvas) {
    // Clearing first leaves only this scene on the reused canvas.
    canvas.clear(scene.background);
    const render::BitmapLookup bitmaps = sceneBitmaps();
    for (const Placed& p : scene.placed) render::draw(canvas, *p.shape, {p.matrix, p.colorTransform, bitmaps});
}

}  // namespace bench
