#include "player/render/Composer.h"

#include <algorithm>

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
        rule, [&](int y, int fill, int x0, int x1, const float* coverage) { span(y, *fills[fill], x0, x1, coverage); },
        [&](int y, int x0, int x1) { finishRow(y, x0, x1); });
}

void Composer::span(int y, const Sampler& sampler, int x0, int x1, const float* coverage) {
    float* taken = rows_.taken.data();
    // Only the pixel coverage matters for a mask being drawn.
    if (target_.pixels == nullptr) {
        for (int x = x0; x < x1; ++x) {
            float c = std::min(coverage[x - x0], 1.0f - taken[x]);
            if (c > 1.0f / 1024) taken[x] += c;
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
        const float r = float(p & 0xff), g = float((p >> 8) & 0xff), b = float((p >> 16) & 0xff), a = float(p >> 24);
        for (int x = x0; x < x1; ++x) {
            if (whole(x)) {
                row[x] = over(p, row[x]);
                taken[x] = kDone;
                continue;
            }
            float c = std::min(coverage[x - x0], 1.0f - taken[x]);
            if (c <= 1.0f / 1024) continue;
            taken[x] += c;
            float* out = color + std::size_t(x) * 4;
            out[0] += c * r, out[1] += c * g, out[2] += c * b, out[3] += c * a;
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
        if (c <= 1.0f / 1024) continue;
        taken[x] += c;
        uint32_t p = fetched[x - x0];
        float* out = color + std::size_t(x) * 4;
        out[0] += c * float(p & 0xff);
        out[1] += c * float((p >> 8) & 0xff);
        out[2] += c * float((p >> 16) & 0xff);
        out[3] += c * float(p >> 24);
    }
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
        const float k = clip ? clip[x] * (1.0f / 255) : 1.0f;
        const uint32_t r = uint32_t(c[0] * k + 0.5f), g = uint32_t(c[1] * k + 0.5f), b = uint32_t(c[2] * k + 0.5f),
                       a = std::min(255u, uint32_t(c[3] * k + 0.5f));
        c[0] = c[1] = c[2] = c[3] = 0;
        const uint32_t src = std::min(r, a) | std::min(g, a) << 8 | std::min(b, a) << 16 | a << 24;
        row[x] = over(src, row[x]);
    }
}

}  // namespace render
