#pragma once
// flash.display.BitmapData's pixels: premultiplied 32-bit ARGB, as the
// reference player keeps them, so a colour with partial alpha reads back as
// that player shows it (0xAABBCCDD reads 0xAABBCCDC).

#include "player/script/Machine.h"

#include <cstdint>
#include <vector>

namespace player::script {

namespace argb {
// Straight ARGB to premultiplied and back.
std::uint32_t premultiply(std::uint32_t colour);
std::uint32_t unpremultiply(std::uint32_t pixel);
}  // namespace argb

class BitmapDataObject : public Object {
public:
    BitmapDataObject(Object* prototype, int width, int height, bool transparent, std::uint32_t fill);

    bool live() const { return !disposed; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Straight ARGB. An opaque bitmap answers what it stores: alpha is 0xFF
    // there unless a raw copy (threshold's) brought another in.
    std::uint32_t get(int x, int y) const {
        return transparent ? argb::unpremultiply(pixels[index(x, y)]) : pixels[index(x, y)];
    }
    void set(int x, int y, std::uint32_t colour);
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
    void dispose();

    int width, height;
    bool transparent;
    bool disposed = false;
    std::vector<std::uint32_t> pixels;  // premultiplied, row by row
};

}  // namespace player::script
