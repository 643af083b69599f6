/*
 * Finds where each character of an edit text stands, in twips of the field, so the caret, the
 * selection and clicks can be placed. laidStops picks between two layouts. A field drawing with
 * embedded glyphs is measured by richTextStops. Any other field has the platform measure a request
 * from deviceTextRequest, and the resulting pixel stops are mapped back to twips. fieldStops then
 * subtracts the current scroll, and indexAt turns a point back into a stop index.
 */
#include "player/display/TextCaret.h"

#include "player/Units.h"
#include "player/display/Library.h"
#include "player/display/TextField.h"
#include "player/display/TextLayout.h"
#include "player/display/TextScroll.h"

#include <cmath>
#include <limits>

namespace player::display {

// Only a field that asks for outlines draws with the movie's glyphs: a movie
// often embeds a few glyphs of a font (for its static texts) under the name
// a device-font field uses, and that field shows the whole system font.
const format::Font* outlineFont(const TextField& text, const format::Movie& movie) {
    const format::EditText& field = text.field;
    // A field that does not ask for outlines gets nullptr even when its font is embedded, so the
    // platform draws it.
    if (!field.useOutlines) return nullptr;
    const auto* font = field.fontId ? movie.find<format::Font>(*field.fontId) : nullptr;
    // A font record with no glyphs counts as no font.
    return font && !font->glyphs.empty() ? font : nullptr;
}

std::u32string shownText(const TextField& text) {
    // One star per character keeps the length, and so the stop count, equal to the content's.
    if (text.field.password) return std::u32string(text.content.size(), U'*');
    return text.content.text();
}

TextRequest deviceTextRequest(const TextField& text, double scaleX, double scaleY) {
    const format::EditText& field = text.field;
    const format::Movie& movie = text.context().movie;
    TextRequest request;
    // The encoding follows the movie: version 6 and later sets utf8.
    request.utf8 = movie.header.version >= 6;
    request.text = encodeText(shownText(text), request.utf8);
    const auto* font = field.fontId ? movie.find<format::Font>(*field.fontId) : nullptr;
    if (font) {
        request.font = font->name;
        while (!request.font.empty() && request.font.back() == '\0') request.font.pop_back();
        request.bold = font->bold;
        request.italic = font->italic;
    } else if (field.fontClass) {
        request.font = *field.fontClass;
    }
    const double boxWidth = double(field.bounds.xMax) - field.bounds.xMin;
    const double boxHeight = double(field.bounds.yMax) - field.bounds.yMin;
    // Rounded to the nearest pixel: a box 2010 twips wide at 0.05 pixels a twip gives 100.5 + 0.5,
    // so 101.
    request.width = int(boxWidth * scaleX + 0.5);
    request.height = int(boxHeight * scaleY + 0.5);
    // Without a height the field uses 240 twips, scaled like the other vertical measures.
    request.size = field.fontHeight.value_or(240) * scaleY;
    request.color = field.textColor.value_or(format::Rgba{0, 0, 0, 255});
    request.align = field.align;
    request.wordWrap = field.wordWrap;
    request.multiline = field.multiline;
    request.leftMargin = field.leftMargin * scaleX;
    request.rightMargin = field.rightMargin * scaleX;
    request.indent = field.indent * scaleX;
    request.leading = field.leading * scaleY;
    return request;
}

std::vector<TextStop> laidStops(const TextField& text, Library& library, double scaleX, double scaleY) {
    const format::Movie& movie = library.movie();
    const format::EditText& field = text.field;
    const format::Font* font = outlineFont(text, movie);
    // Lays out the content itself. With a fallback, each run uses its own embedded font or the
    // fallback. Without one, the resolver always yields nullptr, which gives the generic face's
    // proportions.
    const auto generic = [&](const format::Font* fallback) {
        RichText shown = text.content;
        if (field.password)
            for (std::size_t i = 0; i < shown.size(); ++i) shown.replace(i, i + 1, U"*", shown.formatAt(i));
        return richTextStops(field, shown, [&](const TextFormat& f) -> const format::Font* {
            if (!fallback) return nullptr;
            const format::Font* found = embeddedFont(movie, f);
            return found ? found : fallback;
        });
    };
    if (font) return generic(font);
    // A zero or negative scale gives no stops rather than a request for a picture of no size.
    if (scaleX <= 0 || scaleY <= 0) return {};
    std::vector<TextStop> stops = library.platform().textStops(deviceTextRequest(text, scaleX, scaleY));
    // The platform must give exactly one stop per character plus one after the last. Otherwise its
    // result cannot be indexed by character, and the generic layout stands in.
    if (stops.size() != text.content.size() + 1) return generic(nullptr);
    // Pixels of the picture to twips of the field.
    for (TextStop& stop : stops) {
        // Example: xMin 40 twips and a stop at 10 pixels at scale 0.05 gives 40 + 200 = 240 twips.
        stop.x = field.bounds.xMin + stop.x / scaleX;
        stop.top = field.bounds.yMin + stop.top / scaleY;
        stop.height = stop.height / scaleY;
    }
    return stops;
}

std::vector<TextStop> fieldStops(const TextField& text, Library& library, double scaleX, double scaleY) {
    std::vector<TextStop> stops = laidStops(text, library, scaleX, scaleY);
    // The shift is computed from the unscrolled stops, and then every stop is moved by it.
    const render::Point shift = scrollShift(text, stops);
    for (TextStop& stop : stops) {
        stop.x -= shift.x;
        stop.top -= shift.y;
    }
    return stops;
}

// Two passes. The first chooses a line by vertical distance, and the second chooses the stop on
// that line nearest in x. An empty list gives index 0.
std::size_t indexAt(const std::vector<TextStop>& stops, double x, double y) {
    if (stops.empty()) return 0;
    // The line: the one whose band holds y, else the nearest.
    double bestLine = std::numeric_limits<double>::max(), lineTop = 0;
    for (const TextStop& stop : stops) {
        // The distance is zero inside a stop's band and grows above or below it. The strict <
        // keeps the first line found on a tie.
        const double distance = y < stop.top ? stop.top - y : y > stop.top + stop.height ? y - stop.top - stop.height : 0;
        if (distance < bestLine) bestLine = distance, lineTop = stop.top;
    }
    std::size_t best = 0;
    double bestX = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < stops.size(); ++i) {
        // Stops are grouped into the chosen line by an exactly equal top.
        if (stops[i].top != lineTop) continue;
        const double distance = std::abs(stops[i].x - x);
        // On equal distances the earlier index wins, so a point midway between two stops goes to
        // the left one.
        if (distance < bestX) bestX = distance, best = i;
    }
    return best;
}

}  // namespace player::display
