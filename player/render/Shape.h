#pragma once
// A shape's geometry, built once per character from its records and drawn any
// number of times under a matrix and a colour transform.
//
// Each edge may carry a fill on either side: fill 0 on its left and fill 1 on
// its right, seen along the edge in the y-down coordinates of the records. The
// builder gathers every fill's edges, oriented alike, so each fill becomes a
// closed area however the edges were ordered; two fills that share an edge
// meet without a gap. A new pair of style arrays starts a new group; a group's
// strokes are drawn after its fills, and groups in order.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "player/render/Canvas.h"
#include "player/render/Color.h"
#include "player/render/Matrix.h"
#include "player/render/Paint.h"

namespace render {

struct Rect {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool empty() const { return xMax <= xMin || yMax <= yMin; }
};

// Grows box (not yet set while any is false) to take in the square of
// half-side margin around p.
inline void include(Rect& box, bool& any, Point p, double margin = 0) {
    const Rect point{p.x - margin, p.y - margin, p.x + margin, p.y + margin};
    if (!any) {
        box = point;
        any = true;
        return;
    }
    box.xMin = std::min(box.xMin, point.xMin);
    box.yMin = std::min(box.yMin, point.yMin);
    box.xMax = std::max(box.xMax, point.xMax);
    box.yMax = std::max(box.yMax, point.yMax);
}

struct Edge {
    Point from, control, to;  // twips; control is only read when curved
    bool curved = false;
};

enum class FillRule : uint8_t { EvenOdd, NonZero };

class Shape {
public:
    struct Group {
        std::vector<FillStyle> fills;
        std::vector<LineStyle> lines;
        std::vector<std::vector<Edge>> fillEdges;  // per fill: the fill on each edge's right
        std::vector<std::vector<Edge>> lineEdges;  // per line style: in drawing order
    };

    const std::vector<Group>& groups() const { return groups_; }
    // Of the edges, not counting stroke widths.
    Rect bounds() const { return bounds_; }
    FillRule fillRule() const { return rule_; }

    // point in the shape's own twips: inside a fill, or on a stroke.
    bool hitTest(Point point) const;

private:
    friend class ShapeBuilder;
    std::vector<Group> groups_;
    Rect bounds_;
    FillRule rule_ = FillRule::EvenOdd;
};

// Feeds the records in order; indices of styles are 1-based into the current
// arrays, 0 for none, as in the records. An index past the arrays is ignored.
class ShapeBuilder {
public:
    explicit ShapeBuilder(FillRule rule = FillRule::EvenOdd);

    void newStyles(std::vector<FillStyle> fills, std::vector<LineStyle> lines);
    void setFill0(unsigned index);
    void setFill1(unsigned index);
    void setLine(unsigned index);
    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point control, Point anchor);

    Shape build();

private:
    void addEdge(const Edge& e);

    Shape shape_;
    Point pen_;
    unsigned fill0_ = 0, fill1_ = 0, line_ = 0;
    bool any_ = false;
};

struct DrawContext {
    Matrix matrix;  // shape twips to canvas pixels
    ColorTransform colorTransform;
    BitmapLookup bitmaps;  // may be empty: bitmap fills then draw as missing
};

void draw(Canvas& canvas, const Shape& shape, const DrawContext& context);

}  // namespace render
