/*
 * Turns the file format's shape, glyph and morph-shape records into render shapes. Fill and line
 * styles are copied field by field into their render forms. Edge and style-change records are
 * replayed in order into a render::ShapeBuilder, which keeps the current fills, line and pen
 * between records. Morph shapes walk the start records and advance through the end records with
 * one shared index, giving a list of steps where each step carries start and end geometry.
 */
#include "player/display/ShapeRecords.h"

#include "player/display/Transforms.h"

namespace player::display {

namespace {

render::Point point(std::int32_t x, std::int32_t y) { return render::Point{double(x), double(y)}; }

// Every kind other than the three gradients and Solid becomes Bitmap, so the bitmap variants all
// share one kind; toFillStyle reads their repeat and smoothing flags from the original kind.
render::FillStyle::Kind kindOf(format::FillKind kind) {
    using K = render::FillStyle::Kind;
    switch (kind) {
    case format::FillKind::LinearGradient: return K::LinearGradient;
    case format::FillKind::RadialGradient: return K::RadialGradient;
    case format::FillKind::FocalGradient: return K::FocalGradient;
    case format::FillKind::Solid: return K::Solid;
    default: return K::Bitmap;
    }
}

std::vector<render::FillStyle> toFills(const format::FillStyles& fills) {
    std::vector<render::FillStyle> out;
    out.reserve(fills.size());
    for (const auto& fill : fills) out.push_back(toFillStyle(fill));
    return out;
}

std::vector<render::LineStyle> toLines(const format::LineStyles& lines) {
    std::vector<render::LineStyle> out;
    out.reserve(lines.size());
    for (const auto& line : lines) out.push_back(toLineStyle(line));
    return out;
}

// Order matters: a style change only affects the edges that follow it, because the builder holds
// the selected styles and the pen.
void feed(render::ShapeBuilder& builder, const format::ShapeRecords& records) {
    for (const auto& record : records) {
        if (const auto* edge = std::get_if<format::Edge>(&record)) {
            if (edge->curved)
                builder.curveTo(point(edge->controlX, edge->controlY), point(edge->toX, edge->toY));
            else
                builder.lineTo(point(edge->toX, edge->toY));
            continue;
        }
        const auto& change = std::get<format::StyleChange>(record);
        if (change.newStyles) {
            builder.newStyles(toFills(change.fills), toLines(change.lines));
            // Indices of the old arrays mean nothing in the new ones.
            builder.setFill0(0);
            builder.setFill1(0);
            builder.setLine(0);
        }
        if (change.fill0) builder.setFill0(*change.fill0);
        if (change.fill1) builder.setFill1(*change.fill1);
        if (change.line) builder.setLine(*change.line);
        // A move needs both coordinates; a record with only one of them moves nothing.
        if (change.moveX && change.moveY) builder.moveTo(point(*change.moveX, *change.moveY));
    }
}

render::Edge toEdge(const format::Edge& edge) {
    return render::Edge{point(edge.fromX, edge.fromY), point(edge.controlX, edge.controlY), point(edge.toX, edge.toY),
                        edge.curved};
}

}  // namespace

render::FillStyle toFillStyle(const format::FillStyle& fill) {
    render::FillStyle out;
    out.kind = kindOf(fill.kind);
    out.color = toRgba(fill.color);
    // Only gradient and bitmap kinds read the matrix; a solid fill keeps just its colour.
    if (format::isGradient(fill.kind)) {
        out.gradient.matrix = toMatrix(fill.matrix);
        for (const auto& stop : fill.gradient.stops) out.gradient.stops.push_back({stop.ratio, toRgba(stop.color)});
        out.gradient.spread = static_cast<render::Spread>(fill.gradient.spread);
        out.gradient.interpolation = static_cast<render::Interpolation>(fill.gradient.interpolation);
        out.gradient.focalPoint = fill.gradient.focalPoint;
    } else if (format::isBitmap(fill.kind)) {
        out.bitmapId = fill.bitmapId;
        out.bitmapMatrix = toMatrix(fill.matrix);
        // Both flags are read here because kindOf has already folded these variants into Bitmap.
        out.repeat = format::isRepeating(fill.kind);
        out.smooth = format::isSmoothed(fill.kind);
    }
    return out;
}

render::LineStyle toLineStyle(const format::LineStyle& line) {
    render::LineStyle out;
    out.width = line.width;
    out.color = toRgba(line.color);
    out.startCap = static_cast<render::Cap>(line.startCap);
    out.endCap = static_cast<render::Cap>(line.endCap);
    out.join = static_cast<render::Join>(line.join);
    out.miterLimit = line.miterLimit;
    out.noHScale = line.noHScale;
    out.noVScale = line.noVScale;
    out.pixelHinting = line.pixelHinting;
    out.noClose = line.noClose;
    // A line with its own fill style gets it converted too; otherwise out.fill keeps its default.
    if (line.fill) out.fill = toFillStyle(*line.fill);
    return out;
}

render::Shape buildShape(const format::Shape& shape) {
    // usesFillWindingRule selects NonZero; every other shape fills EvenOdd.
    render::ShapeBuilder builder(shape.usesFillWindingRule ? render::FillRule::NonZero : render::FillRule::EvenOdd);
    builder.newStyles(toFills(shape.fills), toLines(shape.lines));
    feed(builder, shape.records);
    return builder.build();
}

render::Shape buildGlyph(const format::ShapeRecords& outline) {
    render::ShapeBuilder builder;
    // The outline's fill indices resolve against this single black solid style, so each glyph
    // fills black whatever it selects.
    builder.newStyles({render::FillStyle::solid(render::Rgba{0, 0, 0, 255})}, {});
    feed(builder, outline);
    return builder.build();
}

render::MorphShape buildMorph(const format::MorphShape& morph) {
    std::vector<render::MorphFillStyle> fills;
    for (const auto& fill : morph.fills) fills.push_back({toFillStyle(fill.start), toFillStyle(fill.end)});
    std::vector<render::MorphLineStyle> lines;
    for (const auto& line : morph.lines) lines.push_back({toLineStyle(line.start), toLineStyle(line.end)});

    // The end records hold the same edges in the same order, and moves where
    // the start moves; an end pen that does not move stays where it was.
    using Step = render::MorphShape::Step;
    std::vector<Step> steps;
    const auto& end = morph.endRecords;
    // next is the position in the end records; it moves forward only, matching each start edge to
    // the next end edge.
    std::size_t next = 0;
    render::Point endPen;
    for (const auto& record : morph.startRecords) {
        if (const auto* edge = std::get_if<format::Edge>(&record)) {
            // End style changes before the matching edge are skipped, but any move among them
            // still sets the end pen.
            while (next < end.size() && std::holds_alternative<format::StyleChange>(end[next])) {
                const auto& change = std::get<format::StyleChange>(end[next++]);
                if (change.moveX && change.moveY) endPen = point(*change.moveX, *change.moveY);
            }
            // The loop stops entirely here, so the morph keeps only the steps built so far.
            if (next >= end.size()) break;  // damaged: the ends disagree
            Step step;
            step.kind = Step::Kind::Edge;
            step.start = toEdge(*edge);
            step.end = toEdge(std::get<format::Edge>(end[next++]));
            // Tracking the end edge's target lets a later start move whose end counterpart has no
            // move reuse the last end point.
            endPen = step.end.to;
            steps.push_back(step);
            continue;
        }
        const auto& change = std::get<format::StyleChange>(record);
        // A styles step is made only when at least one index is given; the set flags mark which
        // ones apply, and the zeros stand in for the rest.
        if (change.fill0 || change.fill1 || change.line) {
            Step step;
            step.kind = Step::Kind::Styles;
            step.fill0 = change.fill0.value_or(0);
            step.fill1 = change.fill1.value_or(0);
            step.line = change.line.value_or(0);
            step.setFill0 = change.fill0.has_value();
            step.setFill1 = change.fill1.has_value();
            step.setLine = change.line.has_value();
            steps.push_back(step);
        }
        if (change.moveX && change.moveY) {
            // Only a style change at next is consumed. For example, if end[next] is an edge whose
            // end point was (30, 40) after the previous step, nothing is consumed and the move's
            // end is (30, 40).
            if (next < end.size()) {
                if (const auto* endChange = std::get_if<format::StyleChange>(&end[next])) {
                    if (endChange->moveX && endChange->moveY) endPen = point(*endChange->moveX, *endChange->moveY);
                    ++next;
                }
            }
            Step step;
            step.kind = Step::Kind::Move;
            step.start.to = point(*change.moveX, *change.moveY);
            step.end.to = endPen;
            steps.push_back(step);
        }
    }
    return render::MorphShape(std::move(fills), std::move(lines), std::move(steps));
}

}  // namespace player::display
