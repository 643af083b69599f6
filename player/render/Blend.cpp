/*
 * Composites a row of a group's premultiplied pixels onto the pixels below with a blend mode. load
 * unpacks the bytes R, G, B, A of a word into 0..1 floats, blendInto picks the mode per pixel, and
 * the separable modes go channel by channel through channel() with a union alpha. store rounds
 * back to bytes and holds each colour at or below alpha, so the result stays premultiplied.
 */
#include "player/render/Blend.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

struct Px {
    float r, g, b, a;  // premultiplied, 0..1
};

Px load(uint32_t p) {
    return {float(p & 0xff) / 255, float((p >> 8) & 0xff) / 255, float((p >> 16) & 0xff) / 255, float(p >> 24) / 255};
}

uint32_t store(Px p) {
    auto q = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    uint32_t a = q(p.a);
    // Capping each colour at alpha keeps rounding from producing a colour brighter than its
    // coverage allows.
    return std::min(q(p.r), a) | std::min(q(p.g), a) << 8 | std::min(q(p.b), a) << 16 | a << 24;
}

// One channel of the separable modes on premultiplied values: the part both
// cover mixes by the mode, each uncovered part keeps its own colour.
float channel(BlendMode mode, float s, float sa, float d, float da) {
    // Despite its name, both is the sum of the two parts covered by only one side: the source
    // where the destination is empty, and the destination where the source is empty.
    const float both = s * (1 - da) + d * (1 - sa);
    switch (mode) {
    case BlendMode::Multiply: return s * d + both;
    // Screen's formula already includes the uncovered parts, so both is not added.
    case BlendMode::Screen: return s + d - s * d;
    case BlendMode::Lighten: return std::max(s * da, d * sa) + both;
    case BlendMode::Darken: return std::min(s * da, d * sa) + both;
    case BlendMode::Difference: return s + d - 2 * std::min(s * da, d * sa);
    case BlendMode::Add: return std::min(1.0f, s + d);
    case BlendMode::Subtract: return std::max(0.0f, d - s);
    case BlendMode::Invert: return (da - d) * sa + d * (1 - sa);
    case BlendMode::Overlay:
    case BlendMode::HardLight: {
        // Straight colours for the mode's formula.
        float cs = sa > 0 ? s / sa : 0, cb = da > 0 ? d / da : 0;
        float light = mode == BlendMode::HardLight ? cs : cb, other = mode == BlendMode::HardLight ? cb : cs;
        float mixed = light <= 0.5f ? 2 * light * other : 1 - 2 * (1 - light) * (1 - other);
        return sa * da * mixed + both;
    }
    // Any other mode falls back to source-over.
    default: return s + d * (1 - sa);
    }
}

}  // namespace

void blendInto(uint32_t* dst, const uint32_t* src, std::size_t count, BlendMode mode) {
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t sp = src[i];
        // A pixel the group leaves empty is skipped, so in every mode, Alpha and Erase included,
        // the destination keeps its value there.
        if ((sp >> 24) == 0) continue;  // nothing of the group here
        const Px s = load(sp), d = load(dst[i]);
        Px out;
        switch (mode) {
        case BlendMode::Alpha:  // the group's alpha becomes what is below's
            // Alpha scales what is below by the group's alpha; Erase below scales it by one minus
            // that alpha.
            out = {d.r * s.a, d.g * s.a, d.b * s.a, d.a * s.a};
            break;
        case BlendMode::Erase:
            out = {d.r * (1 - s.a), d.g * (1 - s.a), d.b * (1 - s.a), d.a * (1 - s.a)};
            break;
        case BlendMode::Normal:
        case BlendMode::Layer: out = {s.r + d.r * (1 - s.a), s.g + d.g * (1 - s.a), s.b + d.b * (1 - s.a), s.a + d.a * (1 - s.a)}; break;
        default:
            out = {channel(mode, s.r, s.a, d.r, d.a), channel(mode, s.g, s.a, d.g, d.a),
                   channel(mode, s.b, s.a, d.b, d.a), s.a + d.a - s.a * d.a};
        }
        dst[i] = store(out);
    }
}

}  // namespace render
