#pragma once
// A morph shape: start and end geometry with paired edges and paired styles,
// drawn at a ratio from 0 (start) to 65535 (end).

#include <cstdint>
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
    // One record of the start shape's path with its partner from the end
    // shape: a style change (moveTo positions, styles) or an edge.
    struct Step {
        enum class Kind : uint8_t { Move, Edge, Styles } kind = Kind::Edge;
        Edge start, end;  // Move: only .to is read
        unsigned fill0 = 0, fill1 = 0, line = 0;
        bool setFill0 = false, setFill1 = false, setLine = false;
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
