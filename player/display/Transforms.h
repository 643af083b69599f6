#pragma once
// The matrix and colour transform of placed instances: the renderer's types,
// taken from the records once when an instance is placed.

#include "player/format/Records.h"
#include "player/render/Color.h"
#include "player/render/Matrix.h"

namespace player::display {

using Matrix = render::Matrix;
using ColorTransform = render::ColorTransform;

inline Matrix toMatrix(const format::Matrix& m) { return Matrix{m.a, m.b, m.c, m.d, m.tx, m.ty}; }

inline ColorTransform toColorTransform(const format::ColorTransform& c) {
    return ColorTransform{c.redMult, c.greenMult, c.blueMult, c.alphaMult, c.redAdd, c.greenAdd, c.blueAdd, c.alphaAdd};
}

}  // namespace player::display
