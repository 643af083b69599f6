/*
 * Keeps the picture together with a stack of open masks and layers that are drawn in and then
 * folded back. Each begin call pushes an entry: a mask being drawn, or a pixel group; endMask
 * turns a drawn mask into one in force, and endMasked or endLayer pops it. target() walks the
 * stack from the top to find where drawing goes and which coverage clips it. An ended layer is
 * laid onto that target, either blended into pixels or added as alpha to the coverage of a mask
 * being drawn. An end call whose top entry has the wrong kind does nothing.
 */
#include "player/render/Canvas.h"

#include "player/render/Blend.h"

#include <algorithm>
#include <cstring>

namespace render {

Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(std::size_t(width_) * height_, 0) {}

void Canvas::clear(Rgba color) { std::fill(pixels_.begin(), pixels_.end(), packPremultiplied(premultiply(color))); }

// There is no bounds check: x and y must lie inside the canvas.
Rgba Canvas::pixel(int x, int y) const { return unpackPremultiplied(pixels_[std::size_t(y) * width_ + x]); }

void Canvas::copyToBgra(uint8_t* dst, std::ptrdiff_t dstStride) const {
    for (int y = 0; y < height_; ++y) {
        const uint32_t* src = row(y);
        uint8_t* out = dst + y * dstStride;
        // Red and blue change places, a word at a time.
        for (int x = 0; x < width_; ++x) {
            const uint32_t p = src[x];
            // The bytes R, G, B, A become B, G, R, A; green and alpha stay where they are.
            const uint32_t q = (p & 0xff00ff00u) | (p >> 16 & 0xffu) | (p & 0xffu) << 16;
            std::memcpy(out + std::ptrdiff_t(x) * 4, &q, 4);  // the words are little-endian, as the pixels
        }
    }
}

// A new mask's coverage starts at zero, so nothing shows through it until its shapes are drawn.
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
            // Below is a mask being drawn, so the group adds its alpha as a union; for example, m
            // = 128 and a = 128 give 128 + (16256 + 127) / 255 = 192.
            uint32_t a = group[i] >> 24, m = below.maskCoverage[i];
            if (a) below.maskCoverage[i] = uint8_t(m + (a * (255 - m) + 127) / 255);
        }
        return;
    }
    blendInto(below.pixels, group.data(), group.size(), mode);
}

void Canvas::endFilteredLayer(std::span<const Filter> filters, double scale, BlendMode mode) {
    if (layers_.empty() || layers_.back().kind != Layer::Kind::Pixels) return;
    std::vector<uint32_t> group = std::move(layers_.back().pixels);
    layers_.pop_back();
    // Only the box of what was drawn, grown by the filters' reach, is worked on.
    int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = group.data() + std::size_t(y) * width_;
        int first = 0;
        while (first < width_ && row[first] == 0) ++first;
        if (first == width_) continue;
        int last = width_ - 1;
        while (row[last] == 0) --last;
        x0 = std::min(x0, first), x1 = std::max(x1, last);
        // Rows are scanned top down, so the last non-empty row seen is the bottom.
        y0 = std::min(y0, y), y1 = y;
    }
    if (x1 < 0) return;
    const Reach reach = reachOf(filters, scale);
    x0 = std::max(0, x0 - reach.left), y0 = std::max(0, y0 - reach.top);
    x1 = std::min(width_ - 1, x1 + reach.right), y1 = std::min(height_ - 1, y1 + reach.bottom);
    uint32_t* box = group.data() + std::size_t(y0) * width_ + x0;
    // The filters work in place on the box, whose rows are width_ pixels apart within the group.
    applyFilters(box, x1 - x0 + 1, y1 - y0 + 1, width_, filters, scale);
    Target below = target();
    for (int y = y0; y <= y1; ++y) {
        uint32_t* src = group.data() + std::size_t(y) * width_;
        const std::size_t at = std::size_t(y) * width_;
        // Every channel of the box is scaled by the clip, because the filters may have spread the
        // group beyond where it was clipped as it was drawn.
        if (below.clip)
            for (int x = x0; x <= x1; ++x) {
                const uint32_t c = below.clip[at + x];
                if (c == 255) continue;
                const uint32_t p = src[x];
                const auto scaled = [c](uint32_t v) { return (v * c + 127) / 255; };
                src[x] = scaled(p & 0xff) | scaled(p >> 8 & 0xff) << 8 | scaled(p >> 16 & 0xff) << 16 |
                         scaled(p >> 24) << 24;
            }
        if (below.pixels == nullptr) {
            for (int x = x0; x <= x1; ++x) {
                uint32_t a = src[x] >> 24, m = below.maskCoverage[at + x];
                if (a) below.maskCoverage[at + x] = uint8_t(m + (a * (255 - m) + 127) / 255);
            }
        } else {
            blendInto(below.pixels + at + x0, src + x0, std::size_t(x1 - x0 + 1), mode);
        }
    }
}

Canvas::Target Canvas::target() {
    Target t;
    t.pixels = pixels_.data();
    // Drawing goes to the innermost layer or mask being drawn; the innermost
    // mask in force clips it, wherever it was opened.
    bool found = false;
    // The walk stops once both a destination and a clip are found; with no entries at all, drawing
    // goes to the base pixels and nothing clips it.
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
    // Each colour channel is scaled by alpha with rounding; for example, 255 at alpha 128 gives
    // (32640 + 127) / 255 = 128.
    auto m = [&](uint8_t v) { return uint8_t((v * c.a + 127) / 255); };
    return {m(c.r), m(c.g), m(c.b), c.a};
}

Rgba unpremultiply(Rgba c) {
    if (c.a == 255) return c;
    if (c.a == 0) return {0, 0, 0, 0};
    // Rounds to the nearest value and caps at 255, since a premultiplied colour above its alpha
    // would otherwise exceed a byte.
    auto u = [&](uint8_t v) { return uint8_t(std::min(255, (v * 255 + c.a / 2) / c.a)); };
    return {u(c.r), u(c.g), u(c.b), c.a};
}

}  // namespace render
