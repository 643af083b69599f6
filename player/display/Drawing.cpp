/*
 * Records a clip's script drawing as a list of parts, each holding one fill's outlines and the
 * strokes drawn while that part was last. Every lineTo and curveTo goes through addEdge, which
 * adds the edge to the open fill's current outline and to the stroke list of the current line
 * style. closeOutline seals an outline with a joining edge and starts a new one; beginFill,
 * endFill and moveTo rely on it. shape() turns the parts into a render shape and caches it until
 * changed() drops the cache, while bounds() boxes the stored edges directly.
 */
#include "player/display/Drawing.h"

#include "player/Units.h"

#include <algorithm>
#include <cmath>

namespace player::display {

namespace {

// Exact comparison with no tolerance: points that differ by any amount count as a gap.
bool samePoint(render::Point a, render::Point b) { return a.x == b.x && a.y == b.y; }

// The ends, and for a curve the point of each axis where it turns back.
void includeEdge(render::Rect& box, bool& any, const render::Edge& e, double margin) {
    render::include(box, any, e.from, margin);
    render::include(box, any, e.to, margin);
    if (!e.curved) return;
    // A point on the quadratic curve at parameter t, from 0 at the start to 1 at the end.
    const auto at = [&](double t) {
        const double u = 1 - t;
        return render::Point{u * u * e.from.x + 2 * u * t * e.control.x + t * t * e.to.x,
                             u * u * e.from.y + 2 * u * t * e.control.y + t * t * e.to.y};
    };
    // The t where one coordinate stops growing and turns back, where the derivative is zero. For
    // a=0, c=10, b=0: d=-20 and t=0.5. When d is 0 the coordinate moves linearly and has no turn,
    // and -1 falls outside the test below.
    const auto turn = [](double a, double c, double b) {
        const double d = a - 2 * c + b;
        return d == 0 ? -1.0 : (a - c) / d;
    };
    // Only turns strictly inside the curve add a point, because the two ends are already in the
    // box.
    for (const double t : {turn(e.from.x, e.control.x, e.to.x), turn(e.from.y, e.control.y, e.to.y)})
        if (t > 0 && t < 1) render::include(box, any, at(t), margin);
}

}  // namespace

// Example: a box 100 px wide gives sx = 2000/32768 ≈ 0.061. With x=10 the centre lands at
// (10+50)*20 = 1200 twips. The square is scaled first and then turned.
render::Matrix gradientBox(double x, double y, double width, double height, double radians) {
    // The square is 32768 twips across; the box is 20 twips a pixel.
    constexpr double kSquare = 32768, kTwips = units::kTwipsPerPixel;
    const double sx = width * kTwips / kSquare, sy = height * kTwips / kSquare;
    const double cos = std::cos(radians), sin = std::sin(radians);
    return render::Matrix{cos * sx, sin * sx, -sin * sy, cos * sy, (x + width / 2) * kTwips, (y + height / 2) * kTwips};
}

void Drawing::lineStyle(std::optional<render::LineStyle> style) {
    // Clearing lineInPart_ makes the next stroked edge open a new stroke list with this style,
    // even if the style is unchanged.
    line_ = std::move(style);
    lineInPart_ = -1;
}

void Drawing::beginFill(const render::FillStyle& fill) {
    // The line style carries on into the new part: lineInPart_ is reset, so the style is
    // registered again there and its strokes draw above this fill.
    endFill();
    parts_.push_back(Part{fill, {}, {}, {}});
    lineInPart_ = -1;
    fillOpen_ = true;
    outlineStart_ = pen_;
    changed();
}

void Drawing::endFill() {
    // The part stays last after endFill, so edges drawn afterwards still join its strokes until
    // the next beginFill.
    if (!fillOpen_) return;
    closeOutline();
    fillOpen_ = false;
}

void Drawing::moveTo(render::Point to) {
    if (fillOpen_) closeOutline();
    pen_ = outlineStart_ = to;
}

void Drawing::lineTo(render::Point to) {
    // A straight edge repeats its start point as the control point.
    addEdge(render::Edge{pen_, pen_, to, false});
    pen_ = to;
}

void Drawing::curveTo(render::Point control, render::Point anchor) {
    addEdge(render::Edge{pen_, control, anchor, true});
    pen_ = anchor;
}

// The default state also drops the cached shape and puts the pen at the default point.
void Drawing::clear() { *this = Drawing(); }

// Only edges count, so a fill or line style set with nothing drawn is still empty.
bool Drawing::empty() const {
    for (const Part& part : parts_) {
        for (const auto& outline : part.outlines)
            if (!outline.empty()) return false;
        for (const auto& stroke : part.strokes)
            if (!stroke.empty()) return false;
    }
    return true;
}

void Drawing::addEdge(const render::Edge& edge) {
    // Edges drawn before any beginFill go into a part with no fill.
    if (parts_.empty()) parts_.emplace_back();
    Part& part = parts_.back();
    if (fillOpen_) {
        // A new outline starts only when the last one has edges and this edge does not continue
        // from its end.
        if (part.outlines.empty() ||
            (!part.outlines.back().empty() && !samePoint(part.outlines.back().back().to, edge.from)))
            part.outlines.emplace_back();
        part.outlines.back().push_back(edge);
    }
    if (line_) {
        // The first stroked edge in this part since the style was set adds the style and an empty
        // stroke list for it.
        if (lineInPart_ < 0) {
            part.lines.push_back(*line_);
            part.strokes.emplace_back();
            lineInPart_ = int(part.lines.size()) - 1;
        }
        part.strokes[lineInPart_].push_back(edge);
    }
    changed();
}

// The pen goes back to where the outline began.
void Drawing::closeOutline() {
    // Needs a part to exist; callers reach here only while a fill is open, and beginFill has made
    // that part.
    Part& part = parts_.back();
    if (!part.outlines.empty() && !part.outlines.back().empty()) {
        const render::Point end = part.outlines.back().back().to;
        const render::Point start = part.outlines.back().front().from;
        // The joining edge goes into the outline alone, never into a stroke, so it is filled but
        // not stroked.
        if (!samePoint(end, start)) part.outlines.back().push_back(render::Edge{end, end, start, false});
        pen_ = start;
        changed();
    }
    // A fresh outline is started even when the last one is empty; shape() and bounds() skip empty
    // outlines.
    part.outlines.emplace_back();
}

const render::Shape& Drawing::shape() const {
    if (shape_) return *shape_;
    render::ShapeBuilder builder(render::FillRule::EvenOdd);
    // Each edge gets its own moveTo, so the edges fed in need not join end to end.
    const auto feed = [&builder](const render::Edge& e) {
        builder.moveTo(e.from);
        if (e.curved)
            builder.curveTo(e.control, e.to);
        else
            builder.lineTo(e.to);
    };
    for (const Part& part : parts_) {
        std::vector<render::FillStyle> fills;
        if (part.fill) fills.push_back(*part.fill);
        // Style indices start at 1: the part's one fill is 1, and line i's stroke list uses i+1.
        builder.newStyles(std::move(fills), part.lines);
        builder.setFill1(part.fill ? 1 : 0);
        for (const auto& outline : part.outlines) {
            for (const render::Edge& e : outline) feed(e);
            // An outline left open (the fill still going) closes here.
            if (!outline.empty() && !samePoint(outline.back().to, outline.front().from))
                feed(render::Edge{outline.back().to, {}, outline.front().from, false});
        }
        // Strokes are fed with no fill so they add no filled area.
        builder.setFill1(0);
        for (std::size_t i = 0; i < part.strokes.size(); ++i) {
            builder.setLine(unsigned(i + 1));
            for (const render::Edge& e : part.strokes[i]) feed(e);
        }
        builder.setLine(0);
    }
    shape_ = builder.build();
    return *shape_;
}

std::optional<render::Rect> Drawing::bounds() const {
    render::Rect box;
    bool any = false;
    for (const Part& part : parts_) {
        for (const auto& outline : part.outlines)
            for (const render::Edge& e : outline) includeEdge(box, any, e, 0);
        for (std::size_t i = 0; i < part.strokes.size(); ++i)
            for (const render::Edge& e : part.strokes[i]) includeEdge(box, any, e, part.lines[i].width / 2.0);
    }
    if (!any) return std::nullopt;
    return box;
}

}  // namespace player::display
