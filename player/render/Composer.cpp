#include "player/render/Composer.h"

#include <algorithm>
#include <type_traits>

namespace render {
namespace {

// A premultiplied pixel laid over another: src + dst·(255 − src alpha)/255,
// on the red-blue and green-alpha pairs at once.
inline uint32_t over(uint32_t src, uint32_t dst) {
    const uint32_t a = src >> 24;
    if (a == 255) return src;
    const uint32_t inv = 255 - a;
    uint32_t rb = (dst & 0x00ff00ffu) * inv + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t ga = ((dst >> 8) & 0x00ff00ffu) * inv + 0x00800080u;
    ga = (ga + ((ga >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return src + (rb | ga);
}

// Marks a pixel that one fill covered whole and that is already on the canvas.
constexpr float kDone = 2.0f;

// Below this a fill gives a pixel nothing.
constexpr float kNothing = 1.0f / 1024;

// A pixel's gathered colour (premultiplied, 0..255 a channel) under the clip's
// share k, rounded to a premultiplied pixel.
inline uint32_t pack(const float* c, float k) {
    const uint32_t r = uint32_t(c[0] * k + 0.5f), g = uint32_t(c[1] * k + 0.5f), b = uint32_t(c[2] * k + 0.5f),
                   a = std::min(255u, uint32_t(c[3] * k + 0.5f));
    return std::min(r, a) | std::min(g, a) << 8 | std::min(b, a) << 16 | a << 24;
}

// What coverage c of pixel p gathers: the colour a pixel gets from one fill.
inline void gather(float* out, uint32_t p, float c) {
    out[0] += c * float(p & 0xff);
    out[1] += c * float((p >> 8) & 0xff);
    out[2] += c * float((p >> 16) & 0xff);
    out[3] += c * float(p >> 24);
}

}  // namespace

Composer::Rows& Composer::rows(int width) {
    thread_local Rows rows;
    if (rows.taken.size() < std::size_t(width)) {
        rows.color.assign(std::size_t(width) * 4, 0.0f);
        rows.taken.assign(std::size_t(width), 0.0f);
        rows.fetched.assign(std::size_t(width), 0);
    }
    return rows;
}

Composer::Composer(Canvas& canvas) : canvas_(canvas), target_(canvas.target()), rows_(rows(canvas.width())) {}

void Composer::run(Rasterizer& raster, FillRule rule, const std::vector<const Sampler*>& fills) {
    raster.sweep(
        rule,
        [&](int y, int fill, int x0, int x1, const float* coverage, bool alone) {
            if (alone)
                spanAlone(y, *fills[fill], x0, x1, coverage);
            else
                span(y, *fills[fill], x0, x1, coverage);
        },
        [&](int y, int x0, int x1) { finishRow(y, x0, x1); });
}

void Composer::span(int y, const Sampler& sampler, int x0, int x1, const float* coverage) {
    float* taken = rows_.taken.data();
    // Only the pixel coverage matters for a mask being drawn.
    if (target_.pixels == nullptr) {
        for (int x = x0; x < x1; ++x) {
            float c = std::min(coverage[x - x0], 1.0f - taken[x]);
            if (c > kNothing) taken[x] += c;
        }
        return;
    }
    float* color = rows_.color.data();
    // A pixel one fill covers whole, with nothing else in it, goes straight
    // onto the canvas: most pixels of a shape are such.
    uint32_t* row = target_.pixels + std::size_t(y) * canvas_.width();
    const uint8_t* clip = target_.clip ? target_.clip + std::size_t(y) * canvas_.width() : nullptr;
    auto whole = [&](int x) {
        return taken[x] == 0 && coverage[x - x0] >= 0.9995f && (!clip || clip[x] == 255);
    };
    if (sampler.isSolid()) {
        const uint32_t p = sampler.solidColor();
        for (int x = x0; x < x1; ++x) {
            if (whole(x)) {
                row[x] = over(p, row[x]);
                taken[x] = kDone;
                continue;
            }
            float c = std::min(coverage[x - x0], 1.0f - taken[x]);
            if (c <= kNothing) continue;
            taken[x] += c;
            gather(color + std::size_t(x) * 4, p, c);
        }
        return;
    }
    uint32_t* fetched = rows_.fetched.data();
    sampler.fetch(y, x0, x1, fetched);
    for (int x = x0; x < x1; ++x) {
        if (whole(x)) {
            row[x] = over(fetched[x - x0], row[x]);
            taken[x] = kDone;
            continue;
        }
        float c = std::min(coverage[x - x0], 1.0f - taken[x]);
        if (c <= kNothing) continue;
        taken[x] += c;
        gather(color + std::size_t(x) * 4, fetched[x - x0], c);
    }
}

// The only fill of its row shares no pixel, so it goes onto the canvas at
// once, to the same values span() and finishRow() would give it.
void Composer::spanAlone(int y, const Sampler& sampler, int x0, int x1, const float* coverage) {
    const uint8_t* clip = target_.clip ? target_.clip + std::size_t(y) * canvas_.width() : nullptr;
    if (target_.pixels == nullptr) {
        uint8_t* mask = target_.maskCoverage + std::size_t(y) * canvas_.width();
        for (int x = x0; x < x1; ++x) {
            const float c = std::min(coverage[x - x0], 1.0f);
            if (c <= kNothing) continue;
            float a = c * 255.0f;
            if (clip) a = a * clip[x] / 255.0f;
            mask[x] = uint8_t(std::min(255.0f, mask[x] + a * (255 - mask[x]) / 255.0f + 0.5f));
        }
        return;
    }
    uint32_t* row = target_.pixels + std::size_t(y) * canvas_.width();
    // One loop for each case, so that the pixel loop asks nothing twice.
    auto lay = [&](auto paintAt, auto clipped) {
        for (int x = x0; x < x1; ++x) {
            const float cover = coverage[x - x0];
            const uint32_t p = paintAt(x);
            const uint8_t k = clipped ? clip[x] : 255;
            if (cover >= 0.9995f && k == 255) {
                row[x] = over(p, row[x]);
                continue;
            }
            const float c = std::min(cover, 1.0f);
            if (c <= kNothing) continue;
            float gathered[4] = {0, 0, 0, 0};
            gather(gathered, p, c);
            row[x] = over(pack(gathered, clipped ? k * (1.0f / 255) : 1.0f), row[x]);
        }
    };
    const std::true_type clipped;
    const std::false_type unclipped;
    if (sampler.isSolid()) {
        auto solid = [p = sampler.solidColor()](int) { return p; };
        clip ? lay(solid, clipped) : lay(solid, unclipped);
        return;
    }
    uint32_t* fetched = rows_.fetched.data();
    sampler.fetch(y, x0, x1, fetched);
    auto paint = [fetched, x0](int x) { return fetched[x - x0]; };
    clip ? lay(paint, clipped) : lay(paint, unclipped);
}

void Composer::finishRow(int y, int x0, int x1) {
    float* taken = rows_.taken.data();
    const uint8_t* clip = target_.clip ? target_.clip + std::size_t(y) * canvas_.width() : nullptr;
    if (target_.pixels == nullptr) {
        uint8_t* mask = target_.maskCoverage + std::size_t(y) * canvas_.width();
        for (int x = x0; x < x1; ++x) {
            float a = taken[x] * 255.0f;
            if (clip) a = a * clip[x] / 255.0f;
            mask[x] = uint8_t(std::min(255.0f, mask[x] + a * (255 - mask[x]) / 255.0f + 0.5f));
            taken[x] = 0;
        }
        return;
    }
    uint32_t* row = target_.pixels + std::size_t(y) * canvas_.width();
    float* color = rows_.color.data();
    for (int x = x0; x < x1; ++x) {
        const float t = taken[x];
        if (t <= 0) continue;
        taken[x] = 0;
        if (t == kDone) continue;
        float* c = color + std::size_t(x) * 4;
        const uint32_t src = pack(c, clip ? clip[x] * (1.0f / 255) : 1.0f);
        c[0] = c[1] = c[2] = c[3] = 0;
        row[x] = over(src, row[x]);
    }
}

}  // namespace render
