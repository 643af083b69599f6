#pragma once
// Laying a separately drawn layer onto the picture below it with one of the
// format's blend modes. Both hold premultiplied RGBA of the same size.

#include "player/format/Records.h"
#include "player/render/Canvas.h"

namespace player::display {

// Normal and Layer lay the layer over as usual. Alpha and Erase change the
// picture below through the layer's alpha (meant for a picture that is
// itself a layer).
void blendLayer(render::Canvas& below, const render::Canvas& layer, format::BlendMode mode);

// One pixel, premultiplied RGBA as stored.
std::uint32_t blendPixel(std::uint32_t below, std::uint32_t layer, format::BlendMode mode);

}  // namespace player::display
