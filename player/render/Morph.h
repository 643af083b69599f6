#pragma once
// A morph shape: start and end geometry with paired edges and paired styles,
// drawn at a ratio from 0 (start) to 65535 (end).

#include <cstdint>
#include <optional>
#include <vector>

#include "player/render/Shape.h"

namespace render {

struct MorphGradientStop {
    GradientStop start, end;
};

struct MorphFillStyle {
    FillStyle start, end;  // the same kind; gradients with as many stops
};

struct MorphLineStyle {
    LineStyle start, end;
};

class MorphShape {
public:
    // In the start shape's order: a change of styles, or an edge of the
    // start shape with its partner from the end shape.
    struct Step {
        enum class Kind : uint8_t { Edge, Styles } kind = Kind::Edge;
        Edge start, end;
        std::optional<unsigned> fill0, fill1, line;  // Styles: those that change
    };

    MorphShape(std::vector<MorphFillStyle> fills, std::vector<MorphLineStyle> lines, std::vector<Step> steps);

    // The shape at ratio/65535 of the way from start to end.
    Shape at(uint16_t ratio) const;

private:
    std::vector<MorphFillStyle> fills_;
    std::vector<MorphLineStyle> lines_;
    std::vector<Step> steps_;
};

}  // namespace render
