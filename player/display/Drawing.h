#pragma once
// A movie clip's own drawing, made by a script with the drawing methods
// (lineStyle, beginFill, moveTo, lineTo, curveTo, endFill, clear). It is
// drawn beneath the clip's children and counts in the clip's bounds and hit
// tests. Positions are twips in the clip's own space.
//
// Each fill, from beginFill to endFill, is a part of its own with the strokes
// drawn while it was open and until the next fill: later fills cover earlier
// strokes, as they were drawn in that order. A fill's outline is always
// closed: a moveTo or endFill (or a fill left open) joins its last point to
// its first with an edge that is filled but not stroked. Fills use the
// even-odd rule.

#include "player/render/Shape.h"

#include <optional>
#include <vector>

namespace player::display {

// The matrix of a gradient that spans a box (pixels, turned by an angle in
// radians about its centre), for the gradient square of the records (twips).
render::Matrix gradientBox(double x, double y, double width, double height, double radians);

class Drawing {
public:
    // nullopt: what follows is not stroked.
    void lineStyle(std::optional<render::LineStyle> style);
    // Ends the fill that is open, then starts this one at the pen.
    void beginFill(const render::FillStyle& fill);
    void endFill();
    void moveTo(render::Point to);
    void lineTo(render::Point to);
    void curveTo(render::Point control, render::Point anchor);
    // Everything drawn, the line style and the fill go; the pen returns to 0,0.
    void clear();

    bool empty() const;
    // Built again when first asked for after a change.
    const render::Shape& shape() const;
    // The edges' box (curves by their extremes) widened by half of each
    // stroke's width; nullopt when nothing is drawn.
    std::optional<render::Rect> bounds() const;

private:
    struct Part {
        std::optional<render::FillStyle> fill;
        std::vector<std::vector<render::Edge>> outlines;  // the fill's closed outlines
        std::vector<render::LineStyle> lines;
        std::vector<std::vector<render::Edge>> strokes;  // per line style, in order
    };

    void addEdge(const render::Edge& edge);
    void closeOutline();
    void changed() { shape_.reset(); }

    std::vector<Part> parts_;
    std::optional<render::LineStyle> line_;
    int lineInPart_ = -1;    // the line style's index in the last part; -1 until used there
    bool fillOpen_ = false;  // the last part's fill takes new edges
    render::Point pen_;
    render::Point outlineStart_;
    mutable std::optional<render::Shape> shape_;
};

}  // namespace player::display
