#pragma once
// The canvas as a PNG file: 8-bit RGBA, straight alpha.

#include <cstdint>
#include <vector>

#include "player/render/Canvas.h"

namespace render {

std::vector<uint8_t> encodePng(const Canvas& canvas);

}  // namespace render
