/*
 * Works out an edit text's scroll values from its caret stops. linesOf groups the stops into
 * lines, and scrollState measures which of those lines fit the inner box. setScroll, setHScroll,
 * scrollBy and scrollToCaret all clamp their results through scrollState, so stored values stay in
 * range. The lines used are always those of the unscrolled layout; scrollShift turns scroll and
 * hscroll into the offset to draw them by.
 */
#include "player/display/TextScroll.h"

#include "player/Units.h"
#include "player/display/TextCaret.h"
#include "player/display/TextField.h"
#include "player/display/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace player::display {

namespace {

// Stops are twips; a line fits with this much to spare for rounding.
constexpr double kFitSlack = 0.5;
using units::kTwipsPerPixel;

double innerHeight(const TextField& text) {
    return double(text.field.bounds.yMax) - text.field.bounds.yMin - 2 * kTextGutter;
}

// The first line from which the lines down to line last all fit the box.
std::size_t firstShowing(const std::vector<FieldLine>& lines, std::size_t last, double inner) {
    // Moves first down until the span from its top to the bottom of last fits. first never passes
    // last, so last shows even when it is taller than the box.
    const double bottom = lines[last].top + lines[last].height;
    std::size_t first = 0;
    while (first < last && bottom - lines[first].top > inner + kFitSlack) ++first;
    return first;
}

int clampedInt(double value, int low, int high) {
    // NaN and infinities give low. Values in range are cut toward zero by the int conversion, so
    // 3.9 gives 3.
    if (!std::isfinite(value)) return low;
    return int(std::clamp(value, double(low), double(high)));
}

}  // namespace

std::vector<FieldLine> linesOf(const std::vector<TextStop>& stops) {
    std::vector<FieldLine> lines;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const TextStop& stop = stops[i];
        // Only adjacent stops with exactly equal tops join a line. A line's height and right end
        // are the largest among its stops.
        if (lines.empty() || stop.top != lines.back().top) lines.push_back({i, stop.top, stop.height, stop.x});
        lines.back().height = std::max(lines.back().height, stop.height);
        lines.back().right = std::max(lines.back().right, stop.x);
    }
    return lines;
}

ScrollState scrollState(const TextField& text, const std::vector<TextStop>& stops) {
    ScrollState state;
    const std::vector<FieldLine> lines = linesOf(stops);
    if (lines.empty()) return state;
    const double inner = innerHeight(text);
    // maxScroll is the first line, counted from 1, from which the last line fits in the box.
    state.maxScroll = int(firstShowing(lines, lines.size() - 1, inner)) + 1;
    state.scroll = std::clamp(text.scroll, 1, state.maxScroll);
    const double top = lines[std::size_t(state.scroll - 1)].top;
    std::size_t last = std::size_t(state.scroll - 1);
    while (last + 1 < lines.size() && lines[last + 1].top + lines[last + 1].height - top <= inner + kFitSlack) ++last;
    state.bottomScroll = int(last) + 1;
    if (!text.field.wordWrap) {
        double widest = 0;
        for (const FieldLine& line : lines) widest = std::max(widest, line.right);
        const double shownRight = double(text.field.bounds.xMax) - kTextGutter;
        // Without word wrap, maxHScroll is how many pixels the widest line's right end passes the
        // inner right edge, rounded up. With word wrap it stays 0, so hscroll clamps to 0.
        state.maxHScroll = std::max(0, int(std::ceil((widest - shownRight) / kTwipsPerPixel)));
    }
    state.hscroll = std::clamp(text.hscroll, 0, state.maxHScroll);
    return state;
}

ScrollState scrollState(const TextField& text, Library& library) {
    return scrollState(text, laidStops(text, library));
}

render::Point scrollShift(const TextField& text, const std::vector<TextStop>& stops) {
    // When nothing is scrolled, the shift is zero and nothing is laid out.
    if (text.scroll <= 1 && text.hscroll <= 0) return {};
    const ScrollState state = scrollState(text, stops);
    const std::vector<FieldLine> lines = linesOf(stops);
    if (lines.empty()) return {};
    // The vertical shift is the distance from the first line's top to the scroll line's top.
    return {state.hscroll * kTwipsPerPixel, lines[std::size_t(state.scroll - 1)].top - lines.front().top};
}

void setScroll(TextField& text, Library& library, double line) {
    if (!std::isfinite(line)) return;
    // The value is stored first and then clamped by scrollState to 1..maxScroll. The 1 << 30 cap
    // keeps the int conversion in range.
    text.scroll = clampedInt(line, 1, 1 << 30);
    text.scroll = scrollState(text, library).scroll;
}

void setHScroll(TextField& text, Library& library, double pixels) {
    if (!std::isfinite(pixels)) return;
    text.hscroll = clampedInt(pixels, 0, 1 << 30);
    text.hscroll = scrollState(text, library).hscroll;
}

void scrollBy(TextField& text, Library& library, int lines) {
    const ScrollState state = scrollState(text, library);
    // A positive count lowers scroll, towards the start.
    text.scroll = std::clamp(state.scroll - lines, 1, state.maxScroll);
}

void scrollToCaret(TextField& text, Library& library) {
    const std::vector<TextStop> stops = laidStops(text, library);
    const std::vector<FieldLine> lines = linesOf(stops);
    if (lines.empty()) return;
    const ScrollState state = scrollState(text, stops);
    // The caret is clamped to the last stop. Its line is the last line that begins at or before
    // it.
    const std::size_t caret = std::min(text.selection.caret, stops.size() - 1);
    std::size_t line = 0;
    while (line + 1 < lines.size() && lines[line + 1].begin <= caret) ++line;
    text.scroll = state.scroll;
    // A caret above the shown lines makes its line the scroll line. A caret below bottomScroll
    // makes the scroll line the first one from which the caret's line fits.
    if (int(line) + 1 < state.scroll)
        text.scroll = int(line) + 1;
    else if (int(line) + 1 > state.bottomScroll)
        text.scroll = int(firstShowing(lines, line, innerHeight(text))) + 1;

    const double x = stops[caret].x;
    const double left = double(text.field.bounds.xMin) + kTextGutter;
    const double right = double(text.field.bounds.xMax) - kTextGutter;
    int hscroll = state.hscroll;
    // The shown span runs from left to right, shifted by hscroll pixels. A caret left of the span
    // scrolls it to the left edge (rounded down), and a caret right of it to the right edge
    // (rounded up). The result is then clamped to 0..maxHScroll.
    if (x < left + hscroll * kTwipsPerPixel) hscroll = int(std::floor((x - left) / kTwipsPerPixel));
    if (x > right + hscroll * kTwipsPerPixel) hscroll = int(std::ceil((x - right) / kTwipsPerPixel));
    text.hscroll = std::clamp(hscroll, 0, state.maxHScroll);
}

}  // namespace player::display
