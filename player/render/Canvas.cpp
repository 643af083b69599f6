#include "player/render/Canvas.h"

#include <algorithm>

namespace render {

Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(std::size_t(width_) * height_, 0) {}

void Canvas::clear(Rgba color) { std::fill(pixels_.begin(), pixels_.end(), packPremultiplied(premultiply(color))); }

Rgba Canvas::pixel(int x, int y) const { return unpackPremultiplied(pixels_[std::size_t(y) * width_ + x]); }

void Canvas::copyToBgra(uint8_t* dst, std::ptrdiff_t dstStride) const {
    for (int y = 0; y < height_; ++y) {
        const uint32_t* src = row(y);
        uint8_t* out = dst + y * dstStride;
        for (int x = 0; x < width_; ++x, out += 4) {
            uint32_t p = src[x];
            out[0] = uint8_t(p >> 16);
            out[1] = uint8_t(p >> 8);
            out[2] = uint8_t(p);
            out[3] = uint8_t(p >> 24);
        }
    }
}

void Canvas::beginMask() { layers_.push_back({false, std::vector<uint8_t>(pixels_.size(), 0)}); }

void Canvas::endMask() {
    if (layers_.empty() || layers_.back().inForce) return;
    Layer& mask = layers_.back();
    mask.inForce = true;
    // A mask inside a masked part shows only where both do.
    for (auto it = layers_.rbegin() + 1; it != layers_.rend(); ++it) {
        if (!it->inForce) continue;
        for (std::size_t i = 0; i < mask.coverage.size(); ++i)
            mask.coverage[i] = uint8_t((mask.coverage[i] * it->coverage[i] + 127) / 255);
        break;
    }
}

void Canvas::endMasked() {
    if (!layers_.empty() && layers_.back().inForce) layers_.pop_back();
}

Canvas::Target Canvas::target() {
    Target t;
    t.pixels = pixels_.data();
    if (layers_.empty()) return t;
    if (layers_.back().inForce) t.clip = layers_.back().coverage.data();
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
        if (!it->inForce) {
            t.pixels = nullptr;
            t.maskCoverage = it->coverage.data();
            break;
        }
    }
    return t;
}

Rgba premultiply(Rgba c) {
    auto m = [&](uint8_t v) { return uint8_t((v * c.a + 127) / 255); };
    return {m(c.r), m(c.g), m(c.b), c.a};
}

Rgba unpremultiply(Rgba c) {
    if (c.a == 255) return c;
    if (c.a == 0) return {0, 0, 0, 0};
    auto u = [&](uint8_t v) { return uint8_t(std::min(255, (v * 255 + c.a / 2) / c.a)); };
    return {u(c.r), u(c.g), u(c.b), c.a};
}

}  // namespace render
