/*
 * Converts a benchmark scene into GDI+ objects once, in the constructor, so that draw only replays
 * them. Each placed shape gets one GDI+ matrix, owned by matrices_ and pointed to by every item
 * made from that shape. Each non-empty fill becomes an item with a closed path of chained edges
 * and a brush, and each non-empty line style becomes an item with an open path and a pen. Items
 * are stored and drawn in scene order (placed shapes, then groups, then fills before lines), so
 * later items paint over earlier ones. The scene must outlive this object, which keeps a reference
 * to it.
 */
#include "bench/GdiplusScene.h"

#include <cmath>

namespace bench {
namespace {

using namespace Gdiplus;

// The colour transform is applied first; the channels are then reordered for GDI+'s alpha-first
// Color constructor.
Color toColor(render::Rgba c, const render::ColorTransform& cx) {
    render::Rgba t = cx.apply(c);
    return Color(t.a, t.r, t.g, t.b);
}

PointF toPoint(render::Point p) { return PointF(float(p.x), float(p.y)); }

// GDI+ wants closed figures: chain a fill's edges end to start.
void addEdge(GraphicsPath& path, const render::Edge& e) {
    if (e.curved) {
        // The quadratic as the cubic with the same shape.
        render::Point c1{e.from.x + 2.0 / 3 * (e.control.x - e.from.x), e.from.y + 2.0 / 3 * (e.control.y - e.from.y)};
        render::Point c2{e.to.x + 2.0 / 3 * (e.control.x - e.to.x), e.to.y + 2.0 / 3 * (e.control.y - e.to.y)};
        path.AddBezier(toPoint(e.from), toPoint(c1), toPoint(c2), toPoint(e.to));
    } else {
        path.AddLine(toPoint(e.from), toPoint(e.to));
    }
}

// Greedy chaining: a figure starts at the first unused edge and keeps taking any unused edge whose
// start lies within half a unit of the current end in both coordinates. When no such edge is left,
// the figure is closed, so an unmatched end is joined straight back to the figure's start.
// Even-odd filling makes overlapping figures cut holes.
std::unique_ptr<GraphicsPath> linkedPath(const std::vector<render::Edge>& edges) {
    auto path = std::make_unique<GraphicsPath>(FillModeAlternate);
    std::vector<bool> used(edges.size(), false);
    for (std::size_t start = 0; start < edges.size(); ++start) {
        if (used[start]) continue;
        std::size_t i = start;
        path->StartFigure();
        while (true) {
            used[i] = true;
            const render::Edge& e = edges[i];
            addEdge(*path, e);
            std::size_t next = edges.size();
            for (std::size_t j = 0; j < edges.size(); ++j)
                if (!used[j] && std::abs(edges[j].from.x - e.to.x) < 0.5 && std::abs(edges[j].from.y - e.to.y) < 0.5) {
                    next = j;
                    break;
                }
            if (next == edges.size()) break;
            i = next;
        }
        path->CloseFigure();
    }
    return path;
}

// Strokes stay open: the edges are appended in order and no closing segment is added.
std::unique_ptr<GraphicsPath> openPath(const std::vector<render::Edge>& edges) {
    auto path = std::make_unique<GraphicsPath>();
    for (const render::Edge& e : edges) {
        addEdge(*path, e);
    }
    return path;
}

// Ratios 0 to 255 map to positions 0 to 1. When reversed, stops at ratios 0, 128 and 255 give
// positions 0, 0.498 and 1 with the colours in flipped order, so the last stop's colour sits at
// the rim.
void setStops(std::vector<Color>& colors, std::vector<REAL>& positions, const render::Gradient& g,
              const render::ColorTransform& cx, bool reversed) {
    for (const render::GradientStop& s : g.stops) {
        colors.push_back(toColor(s.color, cx));
        positions.push_back(s.ratio / 255.0f);
    }
    if (reversed) {
        // A path gradient runs from the rim (0) to the centre (1).
        std::reverse(colors.begin(), colors.end());
        std::reverse(positions.begin(), positions.end());
        for (REAL& p : positions) p = 1 - p;
    }
    // GDI+ insists on the first position 0 and the last 1.
    positions.front() = 0;
    positions.back() = 1;
}

// The caller owns the returned matrix; the constructor wraps each one in a unique_ptr.
Matrix* gdipMatrix(const render::Matrix& m) {
    return new Matrix(float(m.a), float(m.b), float(m.c), float(m.d), float(m.tx), float(m.ty));
}

}  // namespace

GdiplusScene::GdiplusScene(const Scene& scene) : scene_(scene) {
    const std::vector<uint32_t>& px = sceneBitmap();
    // Our pixels are R, G, B, A in memory; GDI+ wants B, G, R, A.
    bitmap_ = std::make_unique<Bitmap>(64, 64, PixelFormat32bppPARGB);
    BitmapData data;
    Rect all(0, 0, 64, 64);
    bitmap_->LockBits(&all, ImageLockModeWrite, PixelFormat32bppPARGB, &data);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint32_t p = px[y * 64 + x];
            // Alpha and green stay in place while the lowest and third bytes swap: 0x80302010
            // becomes 0x80102030.
            static_cast<uint32_t*>(data.Scan0)[y * data.Stride / 4 + x] =
                (p & 0xff00ff00u) | (p & 0xff) << 16 | (p >> 16 & 0xff);
        }
    bitmap_->UnlockBits(&data);

    for (const Placed& placed : scene.placed) {
        matrices_.emplace_back(gdipMatrix(placed.matrix));
        Matrix* m = matrices_.back().get();
        for (const render::Shape::Group& group : placed.shape->groups()) {
            for (std::size_t i = 0; i < group.fills.size(); ++i) {
                if (group.fillEdges[i].empty()) continue;
                const render::FillStyle& f = group.fills[i];
                Item item{linkedPath(group.fillEdges[i]), nullptr, nullptr, m};
                switch (f.kind) {
                case render::FillStyle::Kind::Solid:
                    item.brush = std::make_unique<SolidBrush>(toColor(f.color, placed.colorTransform));
                    break;
                case render::FillStyle::Kind::LinearGradient: {
                    // Gradient space spans -16384 to 16384 along x, and the gradient's matrix maps
                    // that span onto the shape. The two black end colours are replaced straight
                    // away by the interpolation colours.
                    auto brush = std::make_unique<LinearGradientBrush>(PointF(-16384, 0), PointF(16384, 0),
                                                                       Color(255, 0, 0, 0), Color(255, 0, 0, 0));
                    std::vector<Color> colors;
                    std::vector<REAL> positions;
                    setStops(colors, positions, f.gradient, placed.colorTransform, false);
                    brush->SetInterpolationColors(colors.data(), positions.data(), int(colors.size()));
                    std::unique_ptr<Matrix> gm(gdipMatrix(f.gradient.matrix));
                    brush->SetTransform(gm.get());
                    item.brush = std::move(brush);
                    break;
                }
                case render::FillStyle::Kind::RadialGradient:
                case render::FillStyle::Kind::FocalGradient: {
                    GraphicsPath circle;
                    // This is a circle of radius 16384 around the origin in gradient space. The
                    // centre point is then moved along x by focalPoint times that radius, so a
                    // focal point of 0.5 puts it at 8192.
                    circle.AddEllipse(-16384.0f, -16384.0f, 32768.0f, 32768.0f);
                    auto brush = std::make_unique<PathGradientBrush>(&circle);
                    std::vector<Color> colors;
                    std::vector<REAL> positions;
                    setStops(colors, positions, f.gradient, placed.colorTransform, true);
                    brush->SetInterpolationColors(colors.data(), positions.data(), int(colors.size()));
                    brush->SetCenterPoint(PointF(float(f.gradient.focalPoint * 16384), 0));
                    std::unique_ptr<Matrix> gm(gdipMatrix(f.gradient.matrix));
                    brush->SetTransform(gm.get());
                    item.brush = std::move(brush);
                    break;
                }
                case render::FillStyle::Kind::Bitmap: {
                    // Every bitmap fill samples the same 64 by 64 scene bitmap: tiled when the
                    // style repeats, clamped at its edges otherwise.
                    auto brush = std::make_unique<TextureBrush>(bitmap_.get(), f.repeat ? WrapModeTile : WrapModeClamp);
                    std::unique_ptr<Matrix> bm(gdipMatrix(f.bitmapMatrix));
                    brush->SetTransform(bm.get());
                    item.brush = std::move(brush);
                    break;
                }
                }
                items_.push_back(std::move(item));
            }
            for (std::size_t i = 0; i < group.lines.size(); ++i) {
                if (group.lineEdges[i].empty()) continue;
                const render::LineStyle& l = group.lines[i];
                Item item{openPath(group.lineEdges[i]), nullptr, nullptr, m};
                // Widths below 20 are drawn as 20, in the shape's units before its matrix applies.
                item.pen = std::make_unique<Pen>(toColor(l.color, placed.colorTransform), float(std::max<int>(l.width, 20)));
                item.pen->SetLineJoin(LineJoinRound);
                item.pen->SetStartCap(LineCapRound);
                item.pen->SetEndCap(LineCapRound);
                items_.push_back(std::move(item));
            }
        }
    }
}

GdiplusScene::~GdiplusScene() = default;

// Clears to the scene's background, then fills or strokes each item under its shape's matrix, and
// resets the transform so the caller gets the graphics back untransformed.
void GdiplusScene::draw(Graphics& graphics) const {
    const render::Rgba bg = scene_.background;
    graphics.Clear(Color(bg.a, bg.r, bg.g, bg.b));
    for (const Item& item : items_) {
        graphics.SetTransform(item.matrix);
        if (item.brush)
            graphics.FillPath(item.brush.get(), item.path.get());
        else
            graphics.DrawPath(item.pen.get(), item.path.get());
    }
    graphics.ResetTransform();
}

}  // namespace bench
