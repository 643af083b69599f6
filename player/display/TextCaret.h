#pragma once
// Where an edit text's characters stand, whichever way it draws them (its
// embedded font's glyphs, or a system font through the platform), for the
// caret, the selection and a click: stops in twips of the field's own space.

#include "player/Units.h"
#include "player/display/Platform.h"

#include <cstddef>
#include <vector>

namespace player::display {

class Library;
class TextField;

// The font whose glyphs draw the field (one it asks outlines of); nullptr
// when the platform draws it.
const format::Font* outlineFont(const TextField& text, const format::Movie& movie);

// The request that has the platform draw the field at a scale (scaleX by
// scaleY pixels a twip), as the text lies before any scrolling.
TextRequest deviceTextRequest(const TextField& text, double scaleX, double scaleY);

// The text as the field shows it: stars in a password field.
std::u32string shownText(const TextField& text);

// Pixels a twip at the movie's own size.
inline constexpr double kNaturalScale = 1 / units::kTwipsPerPixel;

// One stop before each character and one after the last, in the field's
// twips, as the text lies before any scrolling; laid out at the given scale
// in pixels a twip (the platform's metrics depend on it). A device font the
// platform cannot measure stands in with a generic face's proportions.
std::vector<TextStop> laidStops(const TextField& text, Library& library, double scaleX = kNaturalScale,
                                double scaleY = kNaturalScale);

// The same stops where the field shows them now, scrolled.
std::vector<TextStop> fieldStops(const TextField& text, Library& library, double scaleX = kNaturalScale,
                                 double scaleY = kNaturalScale);

// The index of the stop nearest to a point of the field's space: on the line
// the point is level with (or the nearest), the stop the point is closest to.
std::size_t indexAt(const std::vector<TextStop>& stops, double x, double y);

}  // namespace player::display
