#pragma once
// Where an edit text's characters go: lines broken at line ends and, with word
// wrap, at spaces; each line aligned in the box inside its margins; baselines
// a line height apart. Positions are twips in the field's own space.

#include "player/Units.h"
#include "player/display/Platform.h"
#include "player/display/RichText.h"
#include "player/format/Records.h"

#include <functional>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace player::display {

// The field's box keeps this much clear inside its bounds on every side.
inline constexpr double kTextGutter = units::pixelsToTwips(2);

struct LaidGlyph {
    std::uint32_t index = 0;  // into the font's glyphs
    double x = 0, y = 0;      // its origin on the baseline
};

// Code points of the stored bytes: UTF-8 from version 6 on, the ANSI code page
// (taken as Latin-1) before.
std::u32string decodeText(std::string_view bytes, bool utf8);

// The text an HTML field shows: tags dropped, <br> and </p> as line ends, the
// common entities decoded.
std::string htmlToPlain(std::string_view html);

// Glyphs of the font for the text in the field; characters the font lacks are
// skipped (a space without a glyph still advances).
std::vector<LaidGlyph> layoutEditText(const format::EditText& field, const format::Font& font,
                                      const std::u32string& text);

// A line of a rich text as the field lays it out, in twips: its width
// (advances and letter spacing, each advance cut to whole twips), height
// (ascent and descent, each cut to whole twips) and the paragraph's leading.
struct LineExtent {
    double width = 0, height = 0, leading = 0;
    std::size_t begin = 0, end = 0;  // its characters, a space it broke at included
};

// Lines broken at paragraph ends and, with wrap, at the last space that keeps
// a line within width (twips). fontFor gives the embedded font of a format,
// or nullptr: then a generic face's proportions stand in.
std::vector<LineExtent> measureLines(const RichText& text,
                                     const std::function<const format::Font*(const TextFormat&)>& fontFor, bool wrap,
                                     double width);

// A glyph of a rich text placed in the field: each run in its own font,
// size and colour. Positions are twips in the field's own space.
struct RunGlyph {
    const format::Font* font = nullptr;
    std::uint32_t index = 0;  // into the font's glyphs
    double x = 0, y = 0;      // its origin on the baseline
    double size = 0;          // the em height, twips
    std::uint32_t color = 0;  // 0xRRGGBB
};

// The glyphs of text laid out in field's box as measureLines breaks it, each
// line aligned in its paragraph's margins; a character whose font fontFor
// does not give is drawn in fallback, one the font lacks is skipped.
std::vector<RunGlyph> layoutRichText(const format::EditText& field, const RichText& text,
                                     const std::function<const format::Font*(const TextFormat&)>& fontFor,
                                     const format::Font& fallback);

// Where the caret stands before each character of the text (and one more
// after the last), as layoutRichText places them: twips in the field's space.
std::vector<TextStop> richTextStops(const format::EditText& field, const RichText& text,
                                    const std::function<const format::Font*(const TextFormat&)>& fontFor);

}  // namespace player::display
