#pragma once
// Where an edit text's characters stand, whichever way it draws them (its
// embedded font's glyphs, or a system font through the platform), for the
// caret, the selection and a click: stops in twips of the field's own space.

#include "player/display/Platform.h"

#include <cstddef>
#include <vector>

namespace player::display {

class Library;
class TextField;

// The font whose glyphs draw the field (one it asks outlines of); nullptr
// when the platform draws it.
const format::Font* outlineFont(const TextField& text, const format::Movie& movie);

// The request that has the platform draw the field at a scale (its box at
// scaleX by scaleY pixels a twip times 20).
TextRequest deviceTextRequest(const TextField& text, double scaleX, double scaleY);

// The text as the field shows it: stars in a password field.
std::u32string shownText(const TextField& text);

// One stop before each character and one after the last, in the field's
// twips; drawn at the given scale (the platform's metrics depend on it).
std::vector<TextStop> fieldStops(const TextField& text, Library& library, double scaleX = 1, double scaleY = 1);

// The index of the stop nearest to a point of the field's space: on the line
// the point is level with (or the nearest), the stop the point is closest to.
std::size_t indexAt(const std::vector<TextStop>& stops, double x, double y);

}  // namespace player::display
