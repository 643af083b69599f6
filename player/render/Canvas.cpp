#include "player/render/Canvas.h"

#include "player/render/Blend.h"

#include <algorithm>
#include <cstring>

namespace render {

Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(std::size_t(width_) * height_, 0) {}

void Canvas::clear(Rgba color) { std::fill(pixels_.begin(), pixels_.end(), packPremultiplied(premultiply(color))); }

Rgba Canvas::pixel(int x, int y) const { return unpackPremultiplied(pixels_[std::size_t(y) * width_ + x]); }

void Canvas::copyToBgra(uint8_t* dst, std::ptrdiff_t dstStride) const {
    for (int y = 0; y < height_; ++y) {
        const uint32_t* src = row(y);
        uint8_t* out = dst + y * dstStride;
        // Red and blue change places, a word at a time.
        for (int x = 0; x < width_; ++x) {
            const uint32_t p = src[x];
            const uint32_t q = (p & 0xff00ff00u) | (p >> 16 & 0xffu) | (p & 0xffu) << 16;
            std::memcpy(out + std::ptrdiff_t(x) * 4, &q, 4);  // the words are little-endian, as the pixels
        }
    }
}

void Canvas::beginMask() { layers_.push_back({Layer::Kind::MaskDrawn, std::vector<uint8_t>(pixels_.size(), 0), {}}); }

void Canvas::endMask() {
    if (layers_.empty() || layers_.back().kind != Layer::Kind::MaskDrawn) return;
    Layer& mask = layers_.back();
    mask.kind = Layer::Kind::MaskInForce;
    // A mask inside a masked part shows only where both do.
    for (auto it = layers_.rbegin() + 1; it != layers_.rend(); ++it) {
        if (it->kind != Layer::Kind::MaskInForce) continue;
        for (std::size_t i = 0; i < mask.coverage.size(); ++i)
            mask.coverage[i] = uint8_t((mask.coverage[i] * it->coverage[i] + 127) / 255);
        break;
    }
}

void Canvas::endMasked() {
    if (!layers_.empty() && layers_.back().kind == Layer::Kind::MaskInForce) layers_.pop_back();
}

void Canvas::beginLayer() { layers_.push_back({Layer::Kind::Pixels, {}, std::vector<uint32_t>(pixels_.size(), 0)}); }

void Canvas::endLayer(BlendMode mode) {
    if (layers_.empty() || layers_.back().kind != Layer::Kind::Pixels) return;
    std::vector<uint32_t> group = std::move(layers_.back().pixels);
    layers_.pop_back();
    // Masks in force clipped the group as it was drawn.
    Target below = target();
    if (below.pixels == nullptr) {
        for (std::size_t i = 0; i < group.size(); ++i) {
            uint32_t a = group[i] >> 24, m = below.maskCoverage[i];
            if (a) below.maskCoverage[i] = uint8_t(m + (a * (255 - m) + 127) / 255);
        }
        return;
    }
    blendInto(below.pixels, group.data(), group.size(), mode);
}

Canvas::Target Canvas::target() {
    Target t;
    t.pixels = pixels_.data();
    // Drawing goes to the innermost layer or mask being drawn; the innermost
    // mask in force clips it, wherever it was opened.
    bool found = false;
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
        if (it->kind == Layer::Kind::MaskInForce) {
            if (!t.clip) t.clip = it->coverage.data();
        } else if (!found) {
            found = true;
            if (it->kind == Layer::Kind::MaskDrawn) {
                t.pixels = nullptr;
                t.maskCoverage = it->coverage.data();
            } else {
                t.pixels = it->pixels.data();
            }
        }
        if (found && t.clip) break;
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
