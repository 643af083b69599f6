#include "player/render/Composer.h"

#include <algorithm>

namespace render {

Composer::Composer(Canvas& canvas)
    : canvas_(canvas),
      target_(canvas.target()),
      color_(std::size_t(canvas.width()) * 4, 0.0f),
      taken_(std::size_t(canvas.width()), 0.0f),
      fetched_(std::size_t(canvas.width()), 0) {}

void Composer::run(Rasterizer& raster, FillRule rule, const std::vector<const Sampler*>& fills) {
    raster.sweep(
        rule, [&](int y, int fill, int x0, int x1, const float* coverage) { span(y, *fills[fill], x0, x1, coverage); },
        [&](int y, int x0, int x1) { finishRow(y, x0, x1); });
}

void Composer::span(int y, const Sampler& sampler, int x0, int x1, const float* coverage) {
    // Only the pixel coverage matters for a mask being drawn.
    const bool forMask = target_.pixels == nullptr;
    if (!forMask) sampler.fetch(y, x0, x1, fetched_.data());
    for (int x = x0; x < x1; ++x) {
        float c = std::min(coverage[x - x0], 1.0f - taken_[x]);
        if (c <= 1.0f / 1024) continue;
        taken_[x] += c;
        if (forMask) continue;
        uint32_t p = fetched_[x - x0];
        float* out = &color_[std::size_t(x) * 4];
        out[0] += c * float(p & 0xff);
        out[1] += c * float((p >> 8) & 0xff);
        out[2] += c * float((p >> 16) & 0xff);
        out[3] += c * float(p >> 24);
    }
}

void Composer::finishRow(int y, int x0, int x1) {
    const uint8_t* clip = target_.clip ? target_.clip + std::size_t(y) * canvas_.width() : nullptr;
    if (target_.pixels == nullptr) {
        uint8_t* mask = target_.maskCoverage + std::size_t(y) * canvas_.width();
        for (int x = x0; x < x1; ++x) {
            float a = taken_[x] * 255.0f;
            if (clip) a = a * clip[x] / 255.0f;
            mask[x] = uint8_t(std::min(255.0f, mask[x] + a * (255 - mask[x]) / 255.0f + 0.5f));
            taken_[x] = 0;
        }
        return;
    }
    uint32_t* row = target_.pixels + std::size_t(y) * canvas_.width();
    for (int x = x0; x < x1; ++x) {
        float* c = &color_[std::size_t(x) * 4];
        if (taken_[x] > 0) {
            float k = clip ? clip[x] / 255.0f : 1.0f;
            float r = c[0] * k, g = c[1] * k, b = c[2] * k, a = c[3] * k;
            uint32_t d = row[x];
            float keep = 1.0f - a / 255.0f;
            auto ch = [&](float s, uint32_t dst) { return uint32_t(std::min(255.0f, s + float(dst) * keep + 0.5f)); };
            row[x] = ch(r, d & 0xff) | ch(g, (d >> 8) & 0xff) << 8 | ch(b, (d >> 16) & 0xff) << 16 |
                     ch(a, d >> 24) << 24;
        }
        c[0] = c[1] = c[2] = c[3] = 0;
        taken_[x] = 0;
    }
}

}  // namespace render
