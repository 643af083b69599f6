/*
 * Converts the record format's matrix, colour transform, colour and filters into the renderer's
 * types, one field at a time, for use when an instance is placed.
 */
#pragma once
// The matrix and colour transform of placed instances: the renderer's types,
// taken from the records once when an instance is placed.

#include "player/format/Records.h"
#include "player/render/Color.h"
#include "player/render/Filter.h"
#include "player/render/Matrix.h"

namespace player::display {

using Matrix = render::Matrix;
using ColorTransform = render::ColorTransform;

inline Matrix toMatrix(const format::Matrix& m) { return Matrix{m.a, m.b, m.c, m.d, m.tx, m.ty}; }

inline ColorTransform toColorTransform(const format::ColorTransform& c) {
    // Multipliers and addends keep their order and values; nothing is rescaled here.
    return ColorTransform{c.redMult, c.greenMult, c.blueMult, c.alphaMult, c.redAdd, c.greenAdd, c.blueAdd, c.alphaAdd};
}

inline render::Rgba toRgba(const format::Rgba& c) { return render::Rgba{c.red, c.green, c.blue, c.alpha}; }

inline std::vector<render::Filter> toFilters(const std::vector<format::Filter>& filters) {
    std::vector<render::Filter> out;
    for (const format::Filter& f : filters) {
        render::Filter r;
        // The cast carries the filter kind across by number, so both Kind enumerations must give
        // each kind the same value.
        r.kind = static_cast<render::Filter::Kind>(f.kind);
        // Colours are converted one by one. Ratios, the convolution matrix and the other scalars
        // are copied as they are.
        for (const format::Rgba& c : f.colors) r.colors.push_back(toRgba(c));
        r.ratios = f.ratios;
        r.blurX = f.blurX, r.blurY = f.blurY, r.angle = f.angle, r.distance = f.distance, r.strength = f.strength;
        r.inner = f.inner, r.knockout = f.knockout, r.compositeSource = f.compositeSource, r.onTop = f.onTop;
        r.passes = f.passes;
        r.matrix = f.matrix;
        r.columns = f.columns, r.rows = f.rows, r.divisor = f.divisor, r.bias = f.bias;
        r.defaultColor = toRgba(f.defaultColor);
        r.clamp = f.clamp, r.preserveAlpha = f.preserveAlpha;
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace player::display
