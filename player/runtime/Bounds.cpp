#include "player/runtime/Bounds.h"

#include "player/display/Geometry.h"

namespace player::script::runtime {

// The display list's own box of the object (drawings and text fields as
// scripts changed them included), carried into the space.
std::optional<Box> boundsOf(const display::DisplayObject& object, const display::Matrix& toSpace) {
    const auto own = display::ownBounds(object);
    if (!own) return std::nullopt;
    const render::Rect box = display::boxUnder(*own, toSpace);
    return Box{box.xMin, box.yMin, box.xMax, box.yMax};
}

}  // namespace player::script::runtime
