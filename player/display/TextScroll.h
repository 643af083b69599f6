#pragma once
// Scrolling an edit text: its lines as laid out (word wrap, line ends, the
// line metrics), which of them the box shows from the first one scrolled to
// (scroll, bottomScroll, maxscroll, counted from 1), and how far the lines
// are moved left (hscroll, maxhscroll, in pixels). A line counts as shown
// only when the box holds all of it; the first one scrolled to always shows.

#include "player/display/Platform.h"
#include "player/render/Matrix.h"

#include <cstddef>
#include <vector>

namespace player::display {

class Library;
class TextField;

// One line of stops: the index of its first stop, its top and height, and
// the right end of its widest stop (twips).
struct FieldLine {
    std::size_t begin = 0;
    double top = 0, height = 0, right = 0;
};

// Stops of one top make a line, in their order.
std::vector<FieldLine> linesOf(const std::vector<TextStop>& stops);

struct ScrollState {
    int scroll = 1, bottomScroll = 1, maxScroll = 1;
    int hscroll = 0, maxHScroll = 0;
};

// The field's scroll values from its unscrolled stops (laidStops), its own
// scroll and hscroll taken within their ranges.
ScrollState scrollState(const TextField& text, const std::vector<TextStop>& stops);
// The same, laid out at the movie's own size.
ScrollState scrollState(const TextField& text, Library& library);

// How far the shown text lies up and left of where it was laid out, in
// twips, for the unscrolled stops.
render::Point scrollShift(const TextField& text, const std::vector<TextStop>& stops);

// scroll and hscroll set by a script: kept within their ranges.
void setScroll(TextField& text, Library& library, double line);
void setHScroll(TextField& text, Library& library, double pixels);
// Moves the lines (count up: towards the start), as the mouse wheel does.
void scrollBy(TextField& text, Library& library, int lines);
// Scrolls the least that brings the caret into the box.
void scrollToCaret(TextField& text, Library& library);

}  // namespace player::display
