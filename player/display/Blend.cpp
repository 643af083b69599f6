/*
 * Lays one premultiplied RGBA layer onto another, pixel by pixel. blendLayer walks the rows both
 * canvases share, and blendPixel unpacks the alphas and channels. mixAlpha gives the result's
 * alpha and mixChannel each colour channel for the chosen mode, and the result is then clamped and
 * packed back.
 */
#include "player/display/Blend.h"

#include <algorithm>
#include <cmath>

namespace player::display {

namespace {

using format::BlendMode;

// A colour channel of the result from the premultiplied channels s, d and
// the alphas sa, da, all 0..1; the parts of each picture the other does not
// cover come through unchanged.
double mixChannel(BlendMode mode, double s, double sa, double d, double da) {
    // This is the part of each side that the other's alpha leaves uncovered. Example: Multiply
    // with s = 0.5, d = 0.5 and both alphas 1 has no outside part and gives 0.25.
    const double outside = s * (1 - da) + d * (1 - sa);
    switch (mode) {
    case BlendMode::Multiply: return s * d + outside;
    case BlendMode::Screen: return s + d - s * d;
    case BlendMode::Lighten: return std::max(s * da, d * sa) + outside;
    case BlendMode::Darken: return std::min(s * da, d * sa) + outside;
    case BlendMode::Difference: return s + d - 2 * std::min(s * da, d * sa);
    case BlendMode::Add: return std::min(1.0, s + d);
    case BlendMode::Subtract: return std::max(0.0, d - s);
    case BlendMode::Invert: return sa * (da - d) + d * (1 - sa);
    case BlendMode::Overlay:
        return (2 * d <= da ? 2 * s * d : sa * da - 2 * (da - d) * (sa - s)) + outside;
    case BlendMode::HardLight:
        return (2 * s <= sa ? 2 * s * d : sa * da - 2 * (da - d) * (sa - s)) + outside;
    case BlendMode::Alpha: return d * sa;
    case BlendMode::Erase: return d * (1 - sa);
    // Any other mode, Normal and Layer included, is plain source-over.
    default: return s + d * (1 - sa);
    }
}

double mixAlpha(BlendMode mode, double sa, double da) {
    switch (mode) {
    case BlendMode::Add: return std::min(1.0, sa + da);
    case BlendMode::Invert: return da;
    case BlendMode::Alpha: return da * sa;
    case BlendMode::Erase: return da * (1 - sa);
    default: return sa + da - sa * da;
    }
}

double channel(std::uint32_t pixel, int index) { return ((pixel >> (8 * index)) & 0xFF) / 255.0; }

// The value is clamped to 0..1 and rounded to the nearest byte, so 0.5 becomes 128.
std::uint32_t byte(double value) { return std::uint32_t(std::lround(std::clamp(value, 0.0, 1.0) * 255)); }

}  // namespace

std::uint32_t blendPixel(std::uint32_t below, std::uint32_t layer, BlendMode mode) {
    const double sa = channel(layer, 3), da = channel(below, 3);
    // A fully transparent layer pixel leaves the one below unchanged. Alpha is the exception:
    // there it clears the pixel below, since its alpha and colour both become 0.
    if (sa == 0 && mode != BlendMode::Alpha) return below;
    const double alpha = mixAlpha(mode, sa, da);
    std::uint32_t out = byte(alpha) << 24;
    for (int i = 0; i < 3; ++i)
        // Premultiplied: no channel may exceed the alpha.
        out |= byte(std::min(alpha, mixChannel(mode, channel(layer, i), sa, channel(below, i), da))) << (8 * i);
    return out;
}

void blendLayer(render::Canvas& below, const render::Canvas& layer, BlendMode mode) {
    const int width = std::min(below.width(), layer.width()), height = std::min(below.height(), layer.height());
    for (int y = 0; y < height; ++y) {
        std::uint32_t* to = below.row(y);
        const std::uint32_t* from = layer.row(y);
        // A zero layer pixel is skipped for the same reason. Only the top-left region that both
        // canvases cover is touched.
        for (int x = 0; x < width; ++x)
            if (from[x] != 0 || mode == BlendMode::Alpha) to[x] = blendPixel(to[x], from[x], mode);
    }
}

}  // namespace player::display
