#pragma once
// The renderer's shapes built from the format's shape records: the shapes of
// DefineShape, the two ends of a morph, and font glyphs.

#include "player/format/Records.h"
#include "player/render/Morph.h"
#include "player/render/Shape.h"

namespace player::display {

render::FillStyle toFillStyle(const format::FillStyle& fill);
render::LineStyle toLineStyle(const format::LineStyle& line);

render::Shape buildShape(const format::Shape& shape);
render::MorphShape buildMorph(const format::MorphShape& morph);
// A glyph's outline filled with its one fill (drawn in the text's colour).
render::Shape buildGlyph(const format::ShapeRecords& outline);

}  // namespace player::display
