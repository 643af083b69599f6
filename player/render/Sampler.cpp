/*
 * Produces rows of premultiplied fill colours for a fill style. The constructor resolves the style
 * once. Solid colours and failed setups become a single packed colour. Gradients get a 256-entry
 * colour table with the colour transform already applied, and bitmaps keep their view and the
 * inverse matrix. fetch then maps each pixel centre back through fromCanvas_ into gradient or
 * bitmap space, stepping by the matrix's a and b per pixel rather than transforming each point.
 */
#include "player/render/Sampler.h"

#include <algorithm>
#include <cmath>

#include "player/render/Canvas.h"

namespace render {
namespace {

// Gradient space spans −16384..16384 on each axis, so this half-width is the unit used for radial
// distances.
constexpr double kGradientHalf = 16384;

// The standard sRGB transfer functions, applied to channels scaled to 0..1.
double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double toSrgb(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

// Straight colour at table position i (0..255) between the stops, in the
// interpolation space asked for; premultiplied for the table.
uint32_t gradientColor(const std::vector<GradientStop>& stops, const std::vector<Rgba>& colors, int i,
                       Interpolation interpolation) {
    // Stops are taken in their order, ratios as given even when one is
    // below its predecessor: the first stop whose ratio reaches i closes the
    // span i lies in, and the span opens at the stop before it. Before the
    // first ratio the first colour; past every ratio the last.
    if (i < stops[0].ratio) return packPremultiplied(premultiply(colors[0]));
    // E.g. with stops at ratios 0 and 255 and i 51, f = 51/255 = 0.2 of the way from the first
    // colour to the second.
    for (std::size_t k = 1; k < stops.size(); ++k) {
        int from = stops[k - 1].ratio, to = stops[k].ratio;
        if (i > to) continue;
        // Two stops at the same ratio give f 1, a hard step to the later colour.
        double f = to == from ? 1.0 : std::clamp(double(i - from) / (to - from), 0.0, 1.0);
        Rgba a = colors[k - 1], b = colors[k];
        auto mix = [&](uint8_t ca, uint8_t cb) {
            if (interpolation == Interpolation::LinearRgb) {
                double la = toLinear(ca / 255.0), lb = toLinear(cb / 255.0);
                return uint8_t(std::lround(toSrgb(la + (lb - la) * f) * 255));
            }
            return uint8_t(std::lround(ca + (cb - ca) * f));
        };
        // Alpha is mixed directly even in LinearRgb mode; only the colour channels go through the
        // linear-light curve.
        return packPremultiplied(
            premultiply({mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), uint8_t(std::lround(a.a + (b.a - a.a) * f))}));
    }
    return packPremultiplied(premultiply(colors.back()));
}

// Maps any t into 0..1. E.g. t 1.25 gives 1 under Pad, 0.25 under Repeat and 0.75 under Reflect;
// under Reflect, t 2.5 gives 0.5.
inline double applySpread(double t, Spread spread) {
    switch (spread) {
    case Spread::Pad: return std::clamp(t, 0.0, 1.0);
    case Spread::Repeat: return t - std::floor(t);
    case Spread::Reflect: {
        double m = t - 2 * std::floor(t * 0.5);
        return m > 1 ? 2 - m : m;
    }
    }
    return t;
}

// Colour transforms work on straight colour, so the pixel is unpremultiplied before the transform
// and premultiplied again after it.
inline uint32_t transformPixel(uint32_t p, const ColorTransform& cx) {
    return packPremultiplied(premultiply(cx.apply(unpremultiply(unpackPremultiplied(p)))));
}

inline uint32_t scaleAlpha(uint32_t p, uint32_t mul) {
    // mul is 0..256; premultiplied channels scale alike.
    uint32_t rb = ((p & 0x00ff00ffu) * mul >> 8) & 0x00ff00ffu;
    // Green and alpha are shifted down, multiplied, and masked at the high byte of each lane,
    // which leaves the product divided by 256 already back in place.
    uint32_t ga = (((p >> 8) & 0x00ff00ffu) * mul) & 0xff00ff00u;
    return rb | ga;
}

// Same two-lane trick as scaleAlpha: f 0 gives a, f 256 gives b, and f 128 gives the average of
// each channel.
inline uint32_t lerpPixel(uint32_t a, uint32_t b, uint32_t f) {  // f 0..256
    uint32_t rbA = a & 0x00ff00ffu, gaA = (a >> 8) & 0x00ff00ffu;
    uint32_t rbB = b & 0x00ff00ffu, gaB = (b >> 8) & 0x00ff00ffu;
    uint32_t rb = ((rbA * (256 - f) + rbB * f) >> 8) & 0x00ff00ffu;
    uint32_t ga = ((gaA * (256 - f) + gaB * f)) & 0xff00ff00u;
    return rb | ga;
}

}  // namespace

Sampler::Sampler(const FillStyle& style, const Matrix& toCanvas, const ColorTransform& cx,
                 const BitmapLookup& bitmaps) {
    switch (style.kind) {
    // The colour transform is applied once here, so fetch only copies solid_.
    case FillStyle::Kind::Solid: kind_ = Kind::Solid; solid_ = packPremultiplied(premultiply(cx.apply(style.color))); return;
    case FillStyle::Kind::LinearGradient: kind_ = Kind::Linear; break;
    case FillStyle::Kind::RadialGradient: kind_ = Kind::Radial; break;
    case FillStyle::Kind::FocalGradient: kind_ = Kind::Focal; break;
    case FillStyle::Kind::Bitmap: kind_ = Kind::Bitmap; break;
    }
    if (kind_ == Kind::Bitmap) {
        std::optional<BitmapView> view = bitmaps ? bitmaps(style.bitmapId) : std::nullopt;
        Matrix m = toCanvas * style.bitmapMatrix;
        // A missing or empty bitmap, a null pixel pointer or a non-invertible map turns the fill
        // into a transparent solid 0.
        if (!view || view->width <= 0 || view->height <= 0 || !view->pixels || !m.invertible()) {
            kind_ = Kind::Solid;  // nothing to show
            solid_ = 0;
            return;
        }
        bitmap_ = *view;
        fromCanvas_ = m.inverse();
        repeat_ = style.repeat;
        smooth_ = style.smooth;
        cx_ = cx;
        // Bitmap pixels are transformed during each fetch, so the transform is kept, and flagged
        // only when it is not the identity.
        transformPixels_ = !cx.isIdentity();
        return;
    }
    const Gradient& g = style.gradient;
    Matrix m = toCanvas * g.matrix;
    if (g.stops.empty() || !m.invertible()) {
        kind_ = Kind::Solid;
        // Without stops the fill is transparent; with stops but a non-invertible matrix, it is the
        // last stop's colour.
        solid_ = g.stops.empty() ? 0 : packPremultiplied(premultiply(cx.apply(g.stops.back().color)));
        return;
    }
    fromCanvas_ = m.inverse();
    spread_ = g.spread;
    focal_ = std::clamp(g.focalPoint, -0.998, 0.998);  // at ±1 the focus sits on the rim
    std::vector<Rgba> colors;
    for (const GradientStop& s : g.stops) colors.push_back(cx.apply(s.color));
    // Table entry i holds the colour at t = i/255; fetch rounds t·255 to pick an entry.
    for (int i = 0; i < 256; ++i) table_[i] = gradientColor(g.stops, colors, i, g.interpolation);
}

// out must have room for x1 − x0 pixels of row y.
void Sampler::fetch(int y, int x0, int x1, uint32_t* out) const {
    if (kind_ == Kind::Solid) {
        std::fill(out, out + (x1 - x0), solid_);
    } else if (kind_ == Kind::Bitmap) {
        fetchBitmap(y, x0, x1, out);
    } else {
        fetchGradient(y, x0, x1, out);
    }
}

namespace {

// The position along the gradient, t in 0..1 after the spread, as an index
// into the colour table. One loop for each kind and spread, so that the
// per-pixel work has no branches on either.
template <Spread S>
inline uint32_t tableIndex(double t) {
    return uint32_t(applySpread(t, S) * 255 + 0.5);
}

template <Spread S, typename Position>
void fetchRow(const std::array<uint32_t, 256>& table, double gx, double gy, double dx, double dy, int n,
              uint32_t* out, Position&& position) {
    for (int i = 0; i < n; ++i, gx += dx, gy += dy) out[i] = table[tableIndex<S>(position(gx, gy))];
}

template <typename Position>
void fetchSpread(Spread spread, const std::array<uint32_t, 256>& table, double gx, double gy, double dx, double dy,
                 int n, uint32_t* out, Position&& position) {
    switch (spread) {
    case Spread::Pad: fetchRow<Spread::Pad>(table, gx, gy, dx, dy, n, out, position); return;
    case Spread::Reflect: fetchRow<Spread::Reflect>(table, gx, gy, dx, dy, n, out, position); return;
    case Spread::Repeat: fetchRow<Spread::Repeat>(table, gx, gy, dx, dy, n, out, position); return;
    }
}

}  // namespace

void Sampler::fetchGradient(int y, int x0, int x1, uint32_t* out) const {
    const Matrix& m = fromCanvas_;
    // Samples at pixel centres. Each later pixel adds the matrix's a and b, which are the change
    // in gradient space per canvas pixel.
    const double px = x0 + 0.5, py = y + 0.5;
    const double gx = m.a * px + m.c * py + m.tx, gy = m.b * px + m.d * py + m.ty;
    const int n = x1 - x0;
    switch (kind_) {
    case Kind::Linear: {
        // gx −16384 gives 0, gx 0 gives 0.5 (table index 128), and gx 16384 gives 1; gy plays no
        // part.
        auto position = [](double x, double) { return (x + kGradientHalf) / (2 * kGradientHalf); };
        // A gradient running across the rows (a backdrop's, say) has one
        // colour along each of them.
        if (m.a == 0) {
            // With a at 0, gx is the same for every pixel of the row, so a single table lookup
            // fills it.
            std::fill(out, out + n, table_[tableIndexFor(position(gx, gy))]);
            return;
        }
        fetchSpread(spread_, table_, gx, gy, m.a, m.b, n, out, position);
        return;
    }
    case Kind::Radial:
        // Coordinates are scaled so that the gradient's rim is the unit circle: a point at (8192,
        // 0) gets t 0.5.
        fetchSpread(spread_, table_, gx / kGradientHalf, gy / kGradientHalf, m.a / kGradientHalf, m.b / kGradientHalf,
                    n, out, [](double ux, double uy) { return std::sqrt(ux * ux + uy * uy); });
        return;
    case Kind::Focal: {
        const double f = focal_;
        // The ray from the focus through the point meets the unit circle at
        // focus + s·d; the point lies 1/s of the way out.
        fetchSpread(spread_, table_, gx / kGradientHalf, gy / kGradientHalf, m.a / kGradientHalf, m.b / kGradientHalf,
                    n, out, [f](double ux, double uy) {
                        double dx = ux - f, dy = uy;
                        double dd = dx * dx + dy * dy;
                        // At the focus itself the ray has no direction, so the point gets t 0.
                        if (dd < 1e-18) return 0.0;
                        double fd = f * dx;
                        // s is the positive root of |focus + s·d| = 1. With the focus at 0 and the
                        // point at (0.5, 0), dd is 0.25 and s = 0.5/0.25 = 2, so t is 0.5, the
                        // same as a radial gradient.
                        double s = (-fd + std::sqrt(fd * fd - dd * (f * f - 1))) / dd;
                        return 1 / s;
                    });
        return;
    }
    default: return;
    }
}

// The single-value form of the per-spread index, used for a row of constant colour.
uint32_t Sampler::tableIndexFor(double t) const {
    switch (spread_) {
    case Spread::Pad: return tableIndex<Spread::Pad>(t);
    case Spread::Reflect: return tableIndex<Spread::Reflect>(t);
    case Spread::Repeat: return tableIndex<Spread::Repeat>(t);
    }
    return 0;
}

void Sampler::fetchBitmap(int y, int x0, int x1, uint32_t* out) const {
    const Matrix& m = fromCanvas_;
    const int w = bitmap_.width, h = bitmap_.height;
    // Repeat wraps into 0..n−1 (−1 with n 4 becomes 3); otherwise coordinates clamp to the edge
    // pixel.
    auto wrap = [&](int v, int n) {
        if (repeat_) {
            v %= n;
            return v < 0 ? v + n : v;
        }
        return std::clamp(v, 0, n - 1);
    };
    auto at = [&](int ix, int iy) { return bitmap_.pixels[std::ptrdiff_t(iy) * bitmap_.stride + ix]; };
    double px = x0 + 0.5, py = y + 0.5;
    double u = m.a * px + m.c * py + m.tx, v = m.b * px + m.d * py + m.ty;
    for (int x = x0; x < x1; ++x, u += m.a, v += m.b) {
        uint32_t p;
        if (!smooth_) {
            p = at(wrap(int(std::floor(u)), w), wrap(int(std::floor(v)), h));
        } else {
            // Shifting by half a pixel puts texel centres at integer coordinates. wu and wv are
            // the fractions, in 0..256, that weight the right and lower neighbours.
            double su = u - 0.5, sv = v - 0.5;
            double fu = std::floor(su), fv = std::floor(sv);
            int iu = int(fu), iv = int(fv);
            uint32_t wu = uint32_t((su - fu) * 256), wv = uint32_t((sv - fv) * 256);
            int u0 = wrap(iu, w), u1 = wrap(iu + 1, w), v0 = wrap(iv, h), v1 = wrap(iv + 1, h);
            p = lerpPixel(lerpPixel(at(u0, v0), at(u1, v0), wu), lerpPixel(at(u0, v1), at(u1, v1), wu), wv);
        }
        out[x - x0] = p;
    }
    // Without a colour transform, the fetched premultiplied pixels are final.
    if (!transformPixels_) return;
    // When onlyAlpha() holds and the multiplier is at most 256 (256 leaves the pixel unchanged),
    // each premultiplied pixel is scaled whole. Otherwise each pixel is unpremultiplied,
    // transformed and premultiplied again.
    if (cx_.onlyAlpha() && cx_.aMul <= 256) {
        uint32_t mul = uint32_t(std::max(cx_.aMul, 0));
        for (int i = 0; i < x1 - x0; ++i) out[i] = scaleAlpha(out[i], mul);
    } else {
        for (int i = 0; i < x1 - x0; ++i) out[i] = transformPixel(out[i], cx_);
    }
}

}  // namespace render
