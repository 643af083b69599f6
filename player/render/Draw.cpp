/*
 * Draws shapes and glyph runs onto a canvas and hit-tests glyphs. Each group of a shape is drawn
 * in two stages. First its fills go through one rasterizer pass, with one Sampler per fill style
 * and fill index i standing for group.fills[i]. Then each line style's edges are flattened,
 * stroked and composed in a pass of their own. The rasterizer is a per-thread object that must be
 * reset before every pass. Shapes and glyphs whose transformed bounds miss the canvas are skipped
 * before any rasterizing.
 */
#include <algorithm>
#include <cmath>

#include "player/Units.h"
#include "player/render/Composer.h"
#include "player/render/Flatten.h"
#include "player/render/Rasterizer.h"
#include "player/render/Sampler.h"
#include "player/render/Shape.h"
#include "player/render/Stroker.h"
#include "player/render/Text.h"

namespace render {
namespace {

// Curves of strokes are flattened to this many pixels before widening.
constexpr double kStrokeFlatness = 0.15;

// Maps the edge into canvas space and tags it with the fill index, so the composer can pick the
// sampler that paints it.
void addEdge(Rasterizer& raster, int fill, const Matrix& m, const Edge& e) {
    if (e.curved)
        raster.addQuad(fill, m.apply(e.from), m.apply(e.control), m.apply(e.to));
    else
        raster.addLine(fill, m.apply(e.from), m.apply(e.to));
}

// Compares untransformed shape coordinates. It decides both whether an edge continues the current
// polyline and whether a polyline closes.
bool samePoint(Point a, Point b) { return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9; }

// Canvas pixels across a stroke of the style under the matrix; never below
// one pixel, which is also what a hairline (width 0) gets.
double strokeWidth(const LineStyle& style, const Matrix& m) {
    // When both scales are suppressed, the width is converted from twips straight to pixels
    // whatever the matrix. Example: width 40 with meanScale 0.05 gives 2 pixels, while width 10
    // gives 0.5, which is raised to 1.
    double scale;
    if (style.noHScale && style.noVScale)
        scale = 1.0 / player::units::kTwipsPerPixel;
    else if (style.noHScale)
        scale = m.scaleY();
    else if (style.noVScale)
        scale = m.scaleX();
    else
        scale = m.meanScale();
    return std::max(style.width * scale, 1.0);
}

// Splits the edges into polylines, starting a new one wherever an edge does not begin at the pen.
// Each polyline is stroked as fill 0 with half the stroke width on each side.
void strokeEdges(Rasterizer& raster, const std::vector<Edge>& edges, const LineStyle& style, const Matrix& m) {
    StrokeShape shape{strokeWidth(style, m) / 2, style.startCap, style.endCap, style.join, style.miterLimit};
    std::vector<Point> points;
    Point pathStart{}, pen{};
    auto flush = [&]() {
        if (points.empty()) return;
        // A polyline closes only when it returned to its start and has at least three points, so a
        // single segment never closes on itself.
        bool closed = !style.noClose && points.size() > 2 && samePoint(pen, pathStart);
        strokePolyline(raster, 0, points, closed, shape);
        points.clear();
    };
    for (const Edge& e : edges) {
        // pathStart and pen stay in shape units, while points holds canvas-space points.
        if (points.empty() || !samePoint(e.from, pen)) {
            flush();
            pathStart = e.from;
            points.push_back(m.apply(e.from));
        }
        if (e.curved) {
            Point a = m.apply(e.from), c = m.apply(e.control), b = m.apply(e.to);
            // flattenQuad emits only the points after a, so the start is not duplicated. The
            // tolerance is in canvas pixels because the points are already transformed.
            flattenQuad(a, c, b, kStrokeFlatness, [&](Point p) { points.push_back(p); });
        } else {
            points.push_back(m.apply(e.to));
        }
        pen = e.to;
    }
    flush();
}

// Whether the shape's bounds, widened by margin twips, miss the canvas.
bool offCanvas(const Rect& r, double margin, const Matrix& m, const Canvas& canvas) {
    // All four corners are transformed because rotation or skew can make any of them the extreme
    // one.
    Point corners[4] = {m.apply({r.xMin - margin, r.yMin - margin}), m.apply({r.xMax + margin, r.yMin - margin}),
                        m.apply({r.xMin - margin, r.yMax + margin}), m.apply({r.xMax + margin, r.yMax + margin})};
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // The comparisons are strict, so a box that only touches the canvas edge still counts as on
    // the canvas.
    return x1 < 0 || y1 < 0 || x0 > canvas.width() || y0 > canvas.height();
}

}  // namespace

void draw(Canvas& canvas, const Shape& shape, const DrawContext& context) {
    if (canvas.width() == 0 || canvas.height() == 0) return;
    const Matrix& m = context.matrix;
    double margin = 0;
    // Bounds may exclude strokes, so the widest line width (in shape units) widens the test.
    for (const Shape::Group& group : shape.groups())
        for (const LineStyle& line : group.lines) margin = std::max<double>(margin, line.width);
    // A stroke is at least a pixel wide whatever the scale.
    if (m.invertible()) margin += 2 / std::max(m.meanScale(), 1e-9);
    if (offCanvas(shape.bounds(), margin, m, canvas)) return;

    thread_local Rasterizer raster;
    Composer composer(canvas);
    for (const Shape::Group& group : shape.groups()) {
        // Each group gets a fresh pass, so later groups paint over earlier ones.
        raster.reset(canvas.width(), canvas.height());
        std::vector<Sampler> samplers;
        samplers.reserve(group.fills.size());
        for (const FillStyle& fill : group.fills)
            samplers.emplace_back(fill, m, context.colorTransform, context.bitmaps);
        // paints[i] points into samplers, which is complete by now, and paints fill index i.
        std::vector<const Sampler*> paints;
        for (const Sampler& s : samplers) paints.push_back(&s);
        for (std::size_t i = 0; i < group.fillEdges.size(); ++i)
            for (const Edge& e : group.fillEdges[i]) addEdge(raster, int(i), m, e);
        composer.run(raster, shape.fillRule(), paints);

        // Each line style is composed after the group's fills and after the earlier line styles,
        // so its stroke lies above them.
        for (std::size_t i = 0; i < group.lineEdges.size(); ++i) {
            if (group.lineEdges[i].empty()) continue;
            const LineStyle& style = group.lines[i];
            raster.reset(canvas.width(), canvas.height());
            strokeEdges(raster, group.lineEdges[i], style, m);
            Sampler paint(style.fill ? *style.fill : FillStyle::solid(style.color), m, context.colorTransform,
                          context.bitmaps);
            // Stroked outlines use NonZero whatever the shape's own fill rule is.
            composer.run(raster, FillRule::NonZero, {&paint});
        }
    }
}

void drawGlyphs(Canvas& canvas, const std::vector<PlacedGlyph>& glyphs, Rgba color, const Matrix& matrix,
                const ColorTransform& colorTransform) {
    if (canvas.width() == 0 || canvas.height() == 0 || glyphs.empty()) return;
    thread_local Rasterizer raster;
    raster.reset(canvas.width(), canvas.height());
    FillRule rule = FillRule::EvenOdd;
    // Each glyph a fill of its own, all in the same paint: where glyphs
    // overlap the pixel is covered once, not twice, and no hole opens.
    int fill = 0;
    // A culled or empty glyph does not consume a fill index, so fill counts only the glyphs
    // actually rasterized.
    for (const PlacedGlyph& g : glyphs) {
        if (!g.glyph) continue;
        Matrix m = matrix * g.placement;
        if (offCanvas(g.glyph->bounds(), 0, m, canvas)) continue;
        // The pass ends up using the fill rule of the last glyph kept.
        rule = g.glyph->fillRule();
        for (const Shape::Group& group : g.glyph->groups())
            for (const auto& edges : group.fillEdges)
                for (const Edge& e : edges) addEdge(raster, fill, m, e);
        ++fill;
    }
    if (fill == 0) return;
    Sampler paint(FillStyle::solid(color), matrix, colorTransform, {});
    Composer composer(canvas);
    // Every fill index maps to the same paint, for example three glyphs give {&paint, &paint,
    // &paint}.
    composer.run(raster, rule, std::vector<const Sampler*>(std::size_t(fill), &paint));
}

// Maps the point into each glyph's own space through the inverse placement and returns true at the
// first hit. Glyphs that are null or whose placement cannot be inverted are skipped.
bool hitTestGlyphs(const std::vector<PlacedGlyph>& glyphs, Point point) {
    for (const PlacedGlyph& g : glyphs) {
        if (!g.glyph || !g.placement.invertible()) continue;
        if (g.glyph->hitTest(g.placement.inverse().apply(point))) return true;
    }
    return false;
}

}  // namespace render
