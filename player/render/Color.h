#pragma once
// Colours and the colour transform. Records carry straight (not premultiplied)
// RGBA; the canvas stores premultiplied RGBA.

#include <algorithm>
#include <cstdint>

namespace render {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// A CXFORM / CXFORMWITHALPHA: multiply terms in 8.8 fixed point (256 = 1.0),
// add terms as given; c' = clamp(c·mult/256 + add, 0, 255) per channel.
struct ColorTransform {
    int32_t rMul = 256, gMul = 256, bMul = 256, aMul = 256;
    int32_t rAdd = 0, gAdd = 0, bAdd = 0, aAdd = 0;

    bool operator==(const ColorTransform&) const = default;
    bool isIdentity() const { return *this == ColorTransform{}; }
    // Only scales alpha: the common case of a fade, cheap on premultiplied pixels.
    bool onlyAlpha() const {
        return rMul == 256 && gMul == 256 && bMul == 256 && rAdd == 0 && gAdd == 0 && bAdd == 0 && aAdd == 0;
    }

    static uint8_t channel(int c, int32_t mul, int32_t add) {
        return static_cast<uint8_t>(std::clamp<int64_t>(int64_t(c) * mul / 256 + add, 0, 255));
    }
    Rgba apply(Rgba c) const {
        return {channel(c.r, rMul, rAdd), channel(c.g, gMul, gAdd), channel(c.b, bMul, bAdd),
                channel(c.a, aMul, aAdd)};
    }
};

// outer ∘ inner: the colour goes through inner first (parent ∘ child). The
// composition is exact as long as no intermediate value would be clamped.
inline ColorTransform operator*(const ColorTransform& outer, const ColorTransform& inner) {
    auto mul = [](int32_t o, int32_t i) { return int32_t(int64_t(o) * i / 256); };
    auto add = [](int32_t oMul, int32_t iAdd, int32_t oAdd) { return int32_t(int64_t(iAdd) * oMul / 256 + oAdd); };
    return {mul(outer.rMul, inner.rMul), mul(outer.gMul, inner.gMul), mul(outer.bMul, inner.bMul),
            mul(outer.aMul, inner.aMul), add(outer.rMul, inner.rAdd, outer.rAdd),
            add(outer.gMul, inner.gAdd, outer.gAdd), add(outer.bMul, inner.bAdd, outer.bAdd),
            add(outer.aMul, inner.aAdd, outer.aAdd)};
}

}  // namespace render
