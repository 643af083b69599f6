#pragma once
// Glyphs of embedded fonts. A glyph is a shape on the font's EM square (1024
// units; 20 times finer in fonts whose layout is in twentieths), drawn in one
// colour whatever its own style says.

#include <vector>

#include "player/render/Shape.h"

namespace render {

struct PlacedGlyph {
    const Shape* glyph = nullptr;
    Matrix placement;  // glyph units to the text's twips
};

// The matrix placing a glyph of a font with emSquare units at (x, y) twips,
// height twips tall.
inline Matrix glyphPlacement(double x, double y, double height, double emSquare) {
    double s = height / emSquare;
    return {s, 0, 0, s, x, y};
}

// All of them as one area in one colour: overlapping glyphs do not darken.
void drawGlyphs(Canvas& canvas, const std::vector<PlacedGlyph>& glyphs, Rgba color, const Matrix& matrix,
                const ColorTransform& colorTransform);

bool hitTestGlyphs(const std::vector<PlacedGlyph>& glyphs, Point point);

}  // namespace render
