/*
 * Runs bitmap filters on a float copy of premultiplied pixels. applyFilters unpacks the pixels
 * into a Picture, applies each filter in order to the previous result, and packs the result back
 * with clamping. Shadow, glow and bevel filters each follow the same path. They take the alpha as
 * a coverage plane, shift it by whole pixels and box-blur it. They then turn it into a
 * premultiplied effect per pixel and lay that onto the picture through compose. reachOf totals how
 * far these steps can spread, so callers can leave room for it.
 */
#include "player/render/Filter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace render {

namespace {

// The picture being filtered: premultiplied channels as floats (0..255),
// four a pixel, rows without padding.
struct Picture {
    int width = 0, height = 0;
    std::vector<float> px;
    // Pixel (x, y) starts at float index (y·width + x)·4.
    float* at(int x, int y) { return px.data() + (std::size_t(y) * width + x) * 4; }
};

// One plane of coverage (0..1) the size of the picture.
using Plane = std::vector<float>;

// A box of width w pixels reaches r whole pixels each side: 2r - 1 pixels at
// full weight and the two outermost at the fraction that makes up w.
int boxReach(double w) { return w > 1 ? int(std::ceil((w - 1) / 2)) : 0; }

// One pass of a box blur along rows (dx = 1) or columns, over `channels`
// interleaved values a pixel.
void boxPass(float* data, int width, int height, int channels, double w, bool alongRows, std::vector<float>& line) {
    // Widths up to one pixel give r = 0 and leave the data unchanged. For w = 4, r = 2: three
    // inner pixels at weight 1 and two outer ones at (4 − 3)/2 = 0.5 each, summing to 4, which
    // scale = 1/4 normalises.
    const int r = boxReach(w);
    if (r == 0) return;
    const float edge = float((w - (2 * r - 1)) / 2), scale = float(1 / w);
    const int length = alongRows ? width : height, lines = alongRows ? height : width;
    // Distance between neighbouring samples of one line: one pixel along a row, one row along a
    // column.
    const std::ptrdiff_t step = alongRows ? channels : std::ptrdiff_t(width) * channels;
    // r zeros pad each side, so pixels beyond the picture count as transparent and the blur fades
    // at the edges. The index read last, length − 1 + 2r, stays in range.
    line.assign(std::size_t(length + 2 * r + 1) * channels, 0.0f);
    for (int l = 0; l < lines; ++l) {
        float* base = data + (alongRows ? std::ptrdiff_t(l) * width * channels : std::ptrdiff_t(l) * channels);
        // The line with r zeros each side, so the window never leaves it.
        for (int i = 0; i < length; ++i)
            for (int c = 0; c < channels; ++c) line[std::size_t(i + r) * channels + c] = base[i * step + c];
        for (int c = 0; c < channels; ++c) {
            // Sum of the inner pixels of the window centred on i.
            double inner = 0;
            // The inner window for i = 0 covers padded indices 1 .. 2r − 1.
            for (int k = 1; k <= 2 * r - 1; ++k) inner += line[std::size_t(k) * channels + c];
            for (int i = 0; i < length; ++i) {
                const int centre = i + r;
                const float outer = line[std::size_t(centre - r) * channels + c] + line[std::size_t(centre + r) * channels + c];
                base[i * step + c] = float((inner + edge * outer) * scale);
                // Slides the window one pixel by adding the new inner pixel and dropping the old
                // one.
                inner += line[std::size_t(centre + r) * channels + c] - line[std::size_t(centre - r + 1) * channels + c];
            }
        }
    }
}

// Each pass blurs rows, then columns. With passes ≤ 0 nothing happens.
void blur(float* data, int width, int height, int channels, double bx, double by, int passes) {
    std::vector<float> line;
    for (int p = 0; p < passes; ++p) {
        boxPass(data, width, height, channels, bx, true, line);
        boxPass(data, width, height, channels, by, false, line);
    }
}

Plane alphaOf(Picture& pic) {
    Plane a(std::size_t(pic.width) * pic.height);
    // Alpha becomes coverage in 0..1.
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = pic.px[i * 4 + 3] / 255;
    return a;
}

// The plane moved by (dx, dy) whole pixels; what comes in from outside is `fill`.
Plane shifted(const Plane& plane, int width, int height, int dx, int dy, float fill) {
    if (dx == 0 && dy == 0) return plane;
    Plane out(plane.size(), fill);
    for (int y = 0; y < height; ++y) {
        // Output pixel (x, y) reads source (x − dx, y − dy), so the content moves by (+dx, +dy).
        const int sy = y - dy;
        if (sy < 0 || sy >= height) continue;
        for (int x = 0; x < width; ++x) {
            const int sx = x - dx;
            if (sx >= 0 && sx < width) out[std::size_t(y) * width + x] = plane[std::size_t(sy) * width + sx];
        }
    }
    return out;
}

struct Offset {
    int dx, dy;
};
// Rounds to whole pixels. For example, angle 0, distance 4 and scale 1.5 give (6, 0).
Offset offsetOf(const Filter& f, double scale) {
    return {int(std::lround(std::cos(f.angle) * f.distance * scale)),
            int(std::lround(std::sin(f.angle) * f.distance * scale))};
}

// A colour ramp of 256 premultiplied entries from a gradient's stops.
std::array<std::array<float, 4>, 256> ramp(const Filter& f) {
    std::array<std::array<float, 4>, 256> out{};
    // Mismatched colour and ratio lists use the shorter length.
    const std::size_t n = std::min(f.colors.size(), f.ratios.size());
    for (int i = 0; i < 256; ++i) {
        Rgba c{0, 0, 0, 0};
        if (n > 0) {
            std::size_t k = 0;
            while (k < n && f.ratios[k] < i) ++k;
            if (k == 0) c = f.colors[0];
            else if (k == n) c = f.colors[n - 1];
            else {
                const int r0 = f.ratios[k - 1], r1 = f.ratios[k];
                // Stops with equal ratios give t = 1. Example: ratios 0 and 255 with alphas 0 and
                // 255 give entry 128 the alpha lround(255·128/255) = 128.
                const float t = r1 > r0 ? float(i - r0) / float(r1 - r0) : 1.0f;
                auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (b - a) * t)); };
                const Rgba a = f.colors[k - 1], b = f.colors[k];
                c = {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
            }
        }
        const float alpha = c.a / 255.0f;
        // The colour channels are premultiplied, and alpha is kept in 0..255.
        out[std::size_t(i)] = {c.r * alpha, c.g * alpha, c.b * alpha, c.a * 1.0f};
    }
    return out;
}

// Lays the effect (premultiplied, 0..255) onto the source as a shadow, glow
// or bevel does: outer effects go behind the object, inner ones over it and
// within it; knockout keeps only the effect; a source hidden (drop shadow)
// leaves the effect alone.
void compose(Picture& pic, const std::vector<std::array<float, 4>>& effect, const Filter& f, bool inner) {
    // Inner effects without knockout and with the source drawn go over the source: e + s(1 − ea).
    // Outer ones go behind it: s + e(1 − sa). Outer knockout keeps the effect only where the
    // source is absent. When compositeSource is off, the effect stands alone.
    const std::size_t count = std::size_t(pic.width) * pic.height;
    for (std::size_t i = 0; i < count; ++i) {
        float* s = &pic.px[i * 4];
        const auto& e = effect[i];
        const float sa = s[3] / 255, ea = e[3] / 255;
        for (int c = 0; c < 4; ++c) {
            float out;
            if (inner)
                out = f.knockout ? e[c] : !f.compositeSource ? e[c] : e[c] + s[c] * (1 - ea);
            else
                out = f.knockout ? e[c] * (1 - sa) : !f.compositeSource ? e[c] : s[c] + e[c] * (1 - sa);
            s[c] = out;
        }
    }
}

// A drop shadow or glow: the object's alpha (or, inner, its outside)
// blurred, moved, made stronger and coloured.
void shadow(Picture& pic, const Filter& f, double scale) {
    const int w = pic.width, h = pic.height;
    Plane source = alphaOf(pic);
    Plane a = source;
    // Inner effects grow from the object's outside inward, so coverage is inverted.
    if (f.inner)
        for (float& v : a) v = 1 - v;
    // Only drop shadows move; a glow stays centred.
    const Offset off = f.kind == Filter::Kind::DropShadow ? offsetOf(f, scale) : Offset{0, 0};
    // For inner effects, what shifts in from beyond the picture counts as outside (1).
    a = shifted(a, w, h, off.dx, off.dy, f.inner ? 1.0f : 0.0f);
    blur(a.data(), w, h, 1, f.blurX * scale, f.blurY * scale, f.passes);
    // With no colour given, the effect is opaque black.
    const Rgba colour = f.colors.empty() ? Rgba{0, 0, 0, 255} : f.colors[0];
    const float ca = colour.a / 255.0f;
    std::vector<std::array<float, 4>> effect(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Strength boosts the coverage, capped at 1. Blurred coverage 0.4 gives 0.8 at strength 2
        // and 1 at strength 3.
        float v = std::min(1.0f, float(a[i] * f.strength));
        // Inner effects are limited to the object's own coverage.
        if (f.inner) v *= source[i];
        const float alpha = v * ca;
        effect[i] = {colour.r * alpha, colour.g * alpha, colour.b * alpha, 255 * alpha};
    }
    compose(pic, effect, f, f.inner);
}

// A glow whose colour follows its strength along a gradient.
void gradientGlow(Picture& pic, const Filter& f, double scale) {
    const int w = pic.width, h = pic.height;
    Plane source = alphaOf(pic);
    Plane a = source;
    if (f.inner)
        for (float& v : a) v = 1 - v;
    // Unlike shadow, the offset is always applied here.
    const Offset off = offsetOf(f, scale);
    a = shifted(a, w, h, off.dx, off.dy, f.inner ? 1.0f : 0.0f);
    blur(a.data(), w, h, 1, f.blurX * scale, f.blurY * scale, f.passes);
    const auto colours = ramp(f);
    std::vector<std::array<float, 4>> effect(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        float v = std::min(1.0f, float(a[i] * f.strength));
        if (f.inner) v *= source[i];
        // Coverage picks a ramp entry. For example, v = 0.5 gives index lround(127.5) = 128.
        effect[i] = colours[std::size_t(std::lround(v * 255))];
    }
    compose(pic, effect, f, f.inner);
}

// A bevel: the blurred alpha seen from the light's side against the
// shadow's; where the first is more, highlight, else shadow.
void bevel(Picture& pic, const Filter& f, double scale) {
    const int w = pic.width, h = pic.height;
    Plane source = alphaOf(pic);
    Plane blurred = source;
    blur(blurred.data(), w, h, 1, f.blurX * scale, f.blurY * scale, f.passes);
    const Offset off = offsetOf(f, scale);
    // The blurred alpha moved against the offset gives lit, and moved along the offset gives dark.
    const Plane lit = shifted(blurred, w, h, -off.dx, -off.dy, 0.0f);
    const Plane dark = shifted(blurred, w, h, off.dx, off.dy, 0.0f);
    const bool gradient = f.kind == Filter::Kind::GradientBevel;
    const auto colours = gradient ? ramp(f) : decltype(ramp(f)){};
    const Rgba shadowColour = f.colors.size() > 0 ? f.colors[0] : Rgba{0, 0, 0, 255};
    const Rgba lightColour = f.colors.size() > 1 ? f.colors[1] : Rgba{255, 255, 255, 255};
    std::vector<std::array<float, 4>> effect(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        // A positive difference picks the second colour (highlight) and a negative one the first
        // (shadow). The magnitude is clamped to 1.
        const float d = std::clamp(float((dark[i] - lit[i]) * f.strength), -1.0f, 1.0f);
        // Inner bevels lie within the object, outer ones around it.
        const float within = f.onTop ? 1.0f : f.inner ? source[i] : 1 - source[i];
        if (gradient) {
            // Maps d = −1, 0, 1 to ramp entries 0, 128, 255.
            auto e = colours[std::size_t(std::lround(127.5f + d * 127.5f))];
            for (float& c : e) c *= within;
            effect[i] = e;
            continue;
        }
        const Rgba c = d > 0 ? lightColour : shadowColour;
        const float alpha = std::abs(d) * (c.a / 255.0f) * within;
        effect[i] = {c.r * alpha, c.g * alpha, c.b * alpha, 255 * alpha};
    }
    // Inner and onTop bevels go over the source, and the rest go behind it.
    compose(pic, effect, f, f.inner || f.onTop);
}

void colourMatrix(Picture& pic, const Filter& f) {
    // With fewer than 20 values, the picture is left unchanged.
    if (f.matrix.size() < 20) return;
    const float* m = f.matrix.data();
    const std::size_t count = std::size_t(pic.width) * pic.height;
    for (std::size_t i = 0; i < count; ++i) {
        float* p = &pic.px[i * 4];
        const float a = p[3];
        // Un-premultiplies to straight colour in 0..255. A transparent pixel gets colour 0, though
        // the offsets can still give it alpha.
        float s[4] = {a > 0 ? p[0] * 255 / a : 0, a > 0 ? p[1] * 255 / a : 0, a > 0 ? p[2] * 255 / a : 0, a};
        float out[4];
        for (int r = 0; r < 4; ++r)
            out[r] = std::clamp(m[r * 5] * s[0] + m[r * 5 + 1] * s[1] + m[r * 5 + 2] * s[2] + m[r * 5 + 3] * s[3] +
                                    m[r * 5 + 4],
                                0.0f, 255.0f);
        // Re-premultiplies by the new alpha.
        const float na = out[3] / 255;
        p[0] = out[0] * na;
        p[1] = out[1] * na;
        p[2] = out[2] * na;
        p[3] = out[3];
    }
}

void convolution(Picture& pic, const Filter& f) {
    const int cols = f.columns, rows = f.rows;
    if (cols <= 0 || rows <= 0 || int(f.matrix.size()) < cols * rows) return;
    const float divisor = f.divisor != 0 ? f.divisor : 1;
    // Reads come from this copy so every output pixel sees the unfiltered picture.
    const Picture in = pic;
    const float dc[4] = {float(f.defaultColor.r), float(f.defaultColor.g), float(f.defaultColor.b),
                         float(f.defaultColor.a)};
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < cols; ++i) {
                    // The kernel is centred on cols/2, rows/2. Three columns span offsets −1..1,
                    // and four span −2..1.
                    int sx = x + i - cols / 2, sy = y + j - rows / 2;
                    const float* s;
                    float straight[4];
                    // Samples outside the picture take defaultColor as straight values when clamp
                    // is off. Otherwise they take the nearest edge pixel.
                    if (sx < 0 || sy < 0 || sx >= pic.width || sy >= pic.height) {
                        if (!f.clamp) {
                            s = dc;
                        } else {
                            sx = std::clamp(sx, 0, pic.width - 1);
                            sy = std::clamp(sy, 0, pic.height - 1);
                            s = nullptr;
                        }
                    } else {
                        s = nullptr;
                    }
                    if (!s) {
                        const float* q = &in.px[(std::size_t(sy) * pic.width + sx) * 4];
                        const float a = q[3];
                        // Picture samples are un-premultiplied so the kernel works on straight
                        // colour.
                        for (int c = 0; c < 3; ++c) straight[c] = a > 0 ? q[c] * 255 / a : 0;
                        straight[3] = a;
                        s = straight;
                    }
                    const float k = f.matrix[std::size_t(j) * cols + i];
                    for (int c = 0; c < 4; ++c) sum[c] += k * s[c];
                }
            float* p = pic.at(x, y);
            // preserveAlpha keeps the pixel's own alpha. The colour results are then premultiplied
            // by whichever alpha was chosen.
            const float a = f.preserveAlpha ? p[3] : std::clamp(sum[3] / divisor + f.bias, 0.0f, 255.0f);
            for (int c = 0; c < 3; ++c) p[c] = std::clamp(sum[c] / divisor + f.bias, 0.0f, 255.0f) * a / 255;
            p[3] = a;
        }
}

}  // namespace

// Reaches add up because each filter works on the previous one's output. A blur of width 4 at
// scale 1 with two passes reaches boxReach(4)·2 = 4 pixels on each side.
Reach reachOf(std::span<const Filter> filters, double scale) {
    Reach reach;
    for (const Filter& f : filters) {
        if (f.kind == Filter::Kind::ColorMatrix || f.kind == Filter::Kind::Convolution) {
            if (f.kind == Filter::Kind::Convolution) {
                // A convolution reaches half its kernel on each side, while a colour matrix adds
                // nothing.
                reach.left += f.columns / 2, reach.right += f.columns / 2;
                reach.top += f.rows / 2, reach.bottom += f.rows / 2;
            }
            continue;
        }
        // A negative pass count adds no reach, matching blur, which does nothing then.
        const int bx = boxReach(f.blurX * scale) * std::max(f.passes, 0), by = boxReach(f.blurY * scale) * std::max(f.passes, 0);
        int dx = 0, dy = 0;
        if (f.kind != Filter::Kind::Blur && f.kind != Filter::Kind::Glow) {
            const Offset off = offsetOf(f, scale);
            dx = std::abs(off.dx), dy = std::abs(off.dy);
        }
        // The offset is added on both sides because only its size is kept, not its direction.
        reach.left += bx + dx, reach.right += bx + dx;
        reach.top += by + dy, reach.bottom += by + dy;
    }
    return reach;
}

void applyFilters(uint32_t* pixels, int width, int height, std::ptrdiff_t stride, std::span<const Filter> filters,
                  double scale) {
    if (width <= 0 || height <= 0 || filters.empty()) return;
    Picture pic;
    pic.width = width;
    pic.height = height;
    pic.px.resize(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // stride counts pixels, not bytes. The top byte is alpha, and the lower bytes go to
            // q[0..2] in order.
            const uint32_t p = pixels[y * stride + x];
            float* q = pic.at(x, y);
            q[0] = float(p & 0xff), q[1] = float(p >> 8 & 0xff), q[2] = float(p >> 16 & 0xff), q[3] = float(p >> 24);
        }
    for (const Filter& f : filters) {
        // Filters run in list order, each on the previous result.
        switch (f.kind) {
        case Filter::Kind::Blur: blur(pic.px.data(), width, height, 4, f.blurX * scale, f.blurY * scale, f.passes); break;
        case Filter::Kind::DropShadow:
        case Filter::Kind::Glow: shadow(pic, f, scale); break;
        case Filter::Kind::GradientGlow: gradientGlow(pic, f, scale); break;
        case Filter::Kind::Bevel:
        case Filter::Kind::GradientBevel: bevel(pic, f, scale); break;
        case Filter::Kind::ColorMatrix: colourMatrix(pic, f); break;
        case Filter::Kind::Convolution: convolution(pic, f); break;
        }
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float* q = pic.at(x, y);
            const auto channel = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 255.0f))); };
            const uint32_t a = channel(q[3]);
            // Colour channels are capped at alpha so every packed pixel stays validly
            // premultiplied.
            pixels[y * stride + x] = std::min(channel(q[0]), a) | std::min(channel(q[1]), a) << 8 |
                                     std::min(channel(q[2]), a) << 16 | a << 24;
        }
}

}  // namespace render
