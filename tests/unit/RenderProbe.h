#pragma once
// Small helpers for the renderer's pixel probes: shapes made in twips, drawn
// at 20 twips a pixel, read back as straight colours.

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "player/render/Canvas.h"
#include "player/render/Shape.h"

namespace render {

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

}  // namespace render

namespace probe {

using render::Point;
using render::Rgba;

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
struct PixelCase {
    int x, y;
    Rgba expected;
};

const render::Matrix kTwipsToPixels = render::Matrix::scale(1.0 / 20);

// A closed polygon in twips, fill 1 on the right of its edges.
inline void polygon(render::ShapeBuilder& b, const std::vector<Point>& pts) {
    b.moveTo(pts.back());
    for (const Point& p : pts) b.lineTo(p);
}

inline render::Shape rect(double x0, double y0, double x1, double y1, render::FillStyle fill) {
    render::ShapeBuilder b;
    b.newStyles({std::move(fill)}, {});
    b.setFill1(1);
    polygon(b, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    return b.build();
}

inline void draw(render::Canvas& canvas, const render::Shape& shape, const render::Matrix& m = kTwipsToPixels,
                 const render::ColorTransform& cx = {}, const render::BitmapLookup& bitmaps = {}) {
    render::draw(canvas, shape, {m, cx, bitmaps});
}

inline Rgba at(const render::Canvas& c, int x, int y) { return render::unpremultiply(c.pixel(x, y)); }

// The largest difference of any channel.
inline int distance(Rgba a, Rgba b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

}  // namespace probe
