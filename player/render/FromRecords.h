#pragma once
// The renderer's forms of what the parsed movie holds: built once per
// character, then drawn any number of times.

#include <functional>
#include <optional>
#include <vector>

#include "player/format/Records.h"
#include "player/render/Morph.h"
#include "player/render/Shape.h"
#include "player/render/Text.h"

namespace render {

Matrix toMatrix(const player::format::Matrix& m);
ColorTransform toColorTransform(const player::format::ColorTransform& cx);
Rgba toRgba(const player::format::Rgba& c);
FillStyle toFillStyle(const player::format::FillStyle& f);
LineStyle toLineStyle(const player::format::LineStyle& l);

Shape buildShape(const player::format::Shape& shape);
MorphShape buildMorph(const player::format::MorphShape& morph);

// A font's glyphs as shapes, in its em square.
struct Font {
    std::vector<Shape> glyphs;
    double emSquare = 1024;
};
Font buildFont(const player::format::Font& font);

// The pixels of a bitmap the movie stores decoded; nullopt for one that
// still needs the platform's decoder.
std::optional<BitmapView> viewOf(const player::format::Bitmap& bitmap);

using FontLookup = std::function<const Font*(player::format::CharacterId id)>;

// Every record of the text, each in its colour; glyphs of missing fonts or
// past a font's end are skipped.
void drawStaticText(Canvas& canvas, const player::format::StaticText& text, const FontLookup& fonts,
                    const Matrix& matrix, const ColorTransform& colorTransform);
// point in the text's character space.
bool hitTestStaticText(const player::format::StaticText& text, const FontLookup& fonts, Point point);

}  // namespace render
