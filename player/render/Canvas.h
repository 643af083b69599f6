#pragma once
// The picture everything is drawn into: premultiplied RGBA, 8 bits a channel,
// one 32-bit word a pixel with the bytes R, G, B, A in memory order, rows top
// down without padding. Pixel (x, y) covers [x, x+1) × [y, y+1).
//
// Masks nest: beginMask(); draw the mask's shapes; endMask(); draw what it
// masks; endMasked(). While a mask is being drawn only the coverage of its
// shapes counts (colour and alpha do not), clipped by any mask around it.
//
// Layers gather a group drawn with a blend mode: beginLayer(); draw the
// group; endLayer(mode) lays it onto what is below. They nest with masks.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "player/render/Color.h"
#include "player/render/Filter.h"

#include <span>

namespace render {

// Numbered as in the records (PlaceObject3, button records).
enum class BlendMode : uint8_t {
    Normal = 1, Layer, Multiply, Screen, Lighten, Darken, Difference, Add, Subtract, Invert, Alpha, Erase, Overlay,
    HardLight
};

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Fills every pixel with the colour (straight alpha), ignoring masks.
    void clear(Rgba color);
    // Premultiplied, as stored.
    Rgba pixel(int x, int y) const;
    uint32_t* row(int y) { return pixels_.data() + std::size_t(y) * width_; }
    const uint32_t* row(int y) const { return pixels_.data() + std::size_t(y) * width_; }
    // For a top-down 32-bit Windows DIB (bytes B, G, R, x): dst rows are
    // dstStride bytes apart.
    void copyToBgra(uint8_t* dst, std::ptrdiff_t dstStride) const;

    void beginMask();
    void endMask();
    void endMasked();
    void beginLayer();
    void endLayer(BlendMode mode);
    // Ends a layer whose picture goes through the filters first (sizes at
    // this scale), then lays it on with the mode. What the filters spread
    // beyond the group is clipped by any mask in force below.
    void endFilteredLayer(std::span<const Filter> filters, double scale, BlendMode mode);
    // How many masks and layers are open: for a caller to close what it
    // opened after an error.
    std::size_t maskDepth() const { return layers_.size(); }

    // Where drawing goes now: the pixels, or the coverage of a mask being
    // drawn; and the coverage that clips it (null when nothing does). For the
    // drawing code of this library.
    struct Target {
        uint32_t* pixels = nullptr;  // null while a mask is being drawn
        uint8_t* maskCoverage = nullptr;
        const uint8_t* clip = nullptr;
    };
    Target target();

private:
    struct Layer {
        enum class Kind : uint8_t { MaskDrawn, MaskInForce, Pixels } kind = Kind::MaskDrawn;
        std::vector<uint8_t> coverage;  // masks
        std::vector<uint32_t> pixels;   // layers
    };

    int width_, height_;
    std::vector<uint32_t> pixels_;
    std::vector<Layer> layers_;
};

inline uint32_t packPremultiplied(Rgba c) {
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}
inline Rgba unpackPremultiplied(uint32_t p) {
    return {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)};
}
Rgba premultiply(Rgba straight);
Rgba unpremultiply(Rgba premultiplied);

}  // namespace render
