#pragma once
// Laying a group's premultiplied pixels onto others with a blend mode.

#include <cstddef>
#include <cstdint>

#include "player/render/Canvas.h"

namespace render {

void blendInto(uint32_t* dst, const uint32_t* src, std::size_t count, BlendMode mode);

}  // namespace render
