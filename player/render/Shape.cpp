/*
 * Hit-tests a shape and builds it from its records. The builder files each edge under the fills on
 * its two sides and under its line style, all in the newest group, with every fill's edges turned
 * so the fill lies on their right. Bounds grow only from edges that some style took. hitTest first
 * rejects far points, then counts each fill's crossings on its own, then measures the distance to
 * each stroke, with curves flattened to one twip.
 */
#include "player/render/Shape.h"

#include <algorithm>
#include <cmath>

#include "player/Units.h"
#include "player/render/Flatten.h"

namespace render {
namespace {

// Swapping the ends alone reverses a quadratic curve: the same control traces the same curve
// backwards, which moves a fill on the left to the right.
Edge reversed(const Edge& e) { return {e.to, e.control, e.from, e.curved}; }

// Tolerance of hit tests in twips: far below what a pointer can tell apart.
constexpr double kHitTolerance = 1;

template <typename Visit>
void forEachLine(const Edge& e, Visit&& visit) {
    if (!e.curved) {
        visit(e.from, e.to);
        return;
    }
    // Each chord runs from the previous point that flattenQuad gave, starting at the edge's own
    // start.
    Point last = e.from;
    flattenQuad(e.from, e.control, e.to, kHitTolerance, [&](Point p) {
        visit(last, p);
        last = p;
    });
}

double distanceToSegment(Point p, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    // t is where p projects onto the line, clamped to the segment; a zero-length segment takes t =
    // 0, its start. For p (5, 5) against (0, 0) to (10, 0), t is 0.5 and the distance 5.
    double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

bool Shape::hitTest(Point p) const {
    // The bounds leave out stroke widths, so the 1000-twip margin lets through a point on a wide
    // stroke that lies past the edges.
    if (p.x < bounds_.xMin - 1000 || p.x > bounds_.xMax + 1000 || p.y < bounds_.yMin - 1000 ||
        p.y > bounds_.yMax + 1000)
        return false;
    for (const Group& group : groups_) {
        for (const auto& edges : group.fillEdges) {
            // Each fill is counted apart, since its edges alone close its area.
            int winding = 0;
            for (const Edge& e : edges) {
                forEachLine(e, [&](Point a, Point b) {
                    // The half-open test counts a vertex shared by two chords once and skips
                    // horizontal chords, whose division below would be by zero.
                    if ((a.y <= p.y) == (b.y <= p.y)) return;
                    double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
                    // Only crossings right of p count, signed by the chord's direction: a ray cast
                    // towards +x.
                    if (x > p.x) winding += b.y > a.y ? 1 : -1;
                });
            }
            if (rule_ == FillRule::EvenOdd ? (winding & 1) != 0 : winding != 0) return true;
        }
        for (std::size_t i = 0; i < group.lineEdges.size(); ++i) {
            // A hairline counts as one pixel wide.
            double half = std::max<double>(group.lines[i].width, player::units::kTwipsPerPixel) / 2;
            for (const Edge& e : group.lineEdges[i]) {
                bool hit = false;
                forEachLine(e, [&](Point a, Point b) { hit = hit || distanceToSegment(p, a, b) <= half; });
                if (hit) return true;
            }
        }
    }
    return false;
}

ShapeBuilder::ShapeBuilder(FillRule rule) { shape_.rule_ = rule; }

void ShapeBuilder::newStyles(std::vector<FillStyle> fills, std::vector<LineStyle> lines) {
    Shape::Group group;
    group.fillEdges.resize(fills.size());
    group.lineEdges.resize(lines.size());
    group.fills = std::move(fills);
    group.lines = std::move(lines);
    shape_.groups_.push_back(std::move(group));
    // Indices now count into the new arrays, so selections made for the old ones are cleared.
    fill0_ = fill1_ = line_ = 0;
}

void ShapeBuilder::setFill0(unsigned index) { fill0_ = index; }
void ShapeBuilder::setFill1(unsigned index) { fill1_ = index; }
void ShapeBuilder::setLine(unsigned index) { line_ = index; }
void ShapeBuilder::moveTo(Point p) { pen_ = p; }

void ShapeBuilder::lineTo(Point p) {
    addEdge({pen_, pen_, p, false});
    pen_ = p;
}

void ShapeBuilder::curveTo(Point control, Point anchor) {
    addEdge({pen_, control, anchor, true});
    pen_ = anchor;
}

void ShapeBuilder::addEdge(const Edge& e) {
    if (shape_.groups_.empty()) return;  // no styles: nothing can be drawn
    Shape::Group& group = shape_.groups_.back();
    auto fillValid = [&](unsigned i) { return i >= 1 && i <= group.fills.size(); };
    bool used = false;
    // The same fill on both sides divides nothing.
    if (fill0_ != fill1_) {
        // Fill 1 already lies on the edge's right; reversed, fill 0 does too.
        if (fillValid(fill1_)) group.fillEdges[fill1_ - 1].push_back(e), used = true;
        if (fillValid(fill0_)) group.fillEdges[fill0_ - 1].push_back(reversed(e)), used = true;
    }
    if (line_ >= 1 && line_ <= group.lines.size()) group.lineEdges[line_ - 1].push_back(e), used = true;
    // An edge with every style cleared leaves the bounds as they were.
    if (!used) return;
    include(shape_.bounds_, any_, e.from);
    include(shape_.bounds_, any_, e.to);
    // A quadratic curve stays inside the triangle of its three points, so taking in the control
    // keeps the whole curve in the box.
    if (e.curved) include(shape_.bounds_, any_, e.control);
}

Shape ShapeBuilder::build() { return std::move(shape_); }

}  // namespace render
