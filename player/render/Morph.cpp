/*
 * Builds a plain Shape from a morph at a given ratio. Every paired fill and line style is
 * interpolated into fresh style tables. The steps are then replayed into a ShapeBuilder, with each
 * edge's end point and control point mixed between start and end. The mix overloads do linear
 * interpolation per type, all using the same fraction f.
 */
#include "player/render/Morph.h"

#include <cmath>

namespace render {
namespace {

double mix(double a, double b, double f) { return a + (b - a) * f; }

Point mix(Point a, Point b, double f) { return {mix(a.x, b.x, f), mix(a.y, b.y, f)}; }

// Channels round to the nearest integer: mixing 0 and 255 at f 0.5 gives 127.5, which lround turns
// into 128.
uint8_t mix8(uint8_t a, uint8_t b, double f) { return uint8_t(std::lround(mix(a, b, f))); }

Rgba mix(Rgba a, Rgba b, double f) { return {mix8(a.r, b.r, f), mix8(a.g, b.g, f), mix8(a.b, b.b, f), mix8(a.a, b.a, f)}; }

Matrix mix(const Matrix& a, const Matrix& b, double f) {
    return {mix(a.a, b.a, f), mix(a.b, b.b, f), mix(a.c, b.c, f), mix(a.d, b.d, f), mix(a.tx, b.tx, f), mix(a.ty, b.ty, f)};
}

FillStyle mix(const FillStyle& a, const FillStyle& b, double f) {
    // Kind, bitmap id, spread and the remaining flags come from the start style; only colours,
    // matrices, focal point and stops move.
    FillStyle out = a;
    out.color = mix(a.color, b.color, f);
    out.bitmapMatrix = mix(a.bitmapMatrix, b.bitmapMatrix, f);
    out.gradient.matrix = mix(a.gradient.matrix, b.gradient.matrix, f);
    out.gradient.focalPoint = mix(a.gradient.focalPoint, b.gradient.focalPoint, f);
    // Only as many stops as both sides have are mixed; any extra start stops keep their start
    // values.
    for (std::size_t i = 0; i < out.gradient.stops.size() && i < b.gradient.stops.size(); ++i) {
        out.gradient.stops[i].ratio = mix8(a.gradient.stops[i].ratio, b.gradient.stops[i].ratio, f);
        out.gradient.stops[i].color = mix(a.gradient.stops[i].color, b.gradient.stops[i].color, f);
    }
    return out;
}

LineStyle mix(const LineStyle& a, const LineStyle& b, double f) {
    LineStyle out = a;
    out.width = uint16_t(std::lround(mix(a.width, b.width, f)));
    out.color = mix(a.color, b.color, f);
    // If either side has no fill, the start's fill, or its absence, is kept.
    if (a.fill && b.fill) out.fill = mix(*a.fill, *b.fill, f);
    return out;
}

}  // namespace

MorphShape::MorphShape(std::vector<MorphFillStyle> fills, std::vector<MorphLineStyle> lines, std::vector<Step> steps)
    : fills_(std::move(fills)), lines_(std::move(lines)), steps_(std::move(steps)) {}

Shape MorphShape::at(uint16_t ratio) const {
    // A ratio of 0 gives f 0, the start shape; 65535 gives exactly 1; 32768 gives about 0.50001.
    const double f = ratio / 65535.0;
    std::vector<FillStyle> fills;
    for (const MorphFillStyle& s : fills_) fills.push_back(mix(s.start, s.end, f));
    std::vector<LineStyle> lines;
    for (const MorphLineStyle& s : lines_) lines.push_back(mix(s.start, s.end, f));
    ShapeBuilder builder;
    builder.newStyles(std::move(fills), std::move(lines));
    for (const Step& step : steps_) {
        switch (step.kind) {
        case Step::Kind::Styles:
            if (step.setFill0) builder.setFill0(step.fill0);
            if (step.setFill1) builder.setFill1(step.fill1);
            if (step.setLine) builder.setLine(step.line);
            break;
        case Step::Kind::Move: builder.moveTo(mix(step.start.to, step.end.to, f)); break;
        case Step::Kind::Edge: {
            // A straight edge paired with a curve bends as a curve whose
            // control point sits halfway along it.
            auto control = [](const Edge& e) {
                return e.curved ? e.control : Point{(e.from.x + e.to.x) / 2, (e.from.y + e.to.y) / 2};
            };
            // Only the end point is mixed here; the segment starts wherever the previous step left
            // the builder.
            Point to = mix(step.start.to, step.end.to, f);
            // The result stays a line only when both sides are straight.
            if (!step.start.curved && !step.end.curved)
                builder.lineTo(to);
            else
                builder.curveTo(mix(control(step.start), control(step.end), f), to);
            break;
        }
        }
    }
    return builder.build();
}

}  // namespace render
