#pragma once
// The area a display object covers, for _width, _height and getBounds: the
// bounds of its shapes and texts, a clip's as the union of its children's,
// mapped through a matrix into the space asked for (twips).

#include "player/display/DisplayObject.h"

#include <optional>

namespace player::script::runtime {

struct Box {
    double xMin, yMin, xMax, yMax;
};

// Nothing for an object that covers no area (an empty clip).
std::optional<Box> boundsOf(const display::DisplayObject& object, const display::Matrix& toSpace);

}  // namespace player::script::runtime
