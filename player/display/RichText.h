#pragma once
// The text of an edit text with a format for every character, as scripts see
// it through text, htmlText and the TextFormat methods. Paragraph fields
// (alignment, margins, indent, leading, block indent, tab stops, bullet) hold
// one value across a paragraph; the rest may change from character to
// character. Paragraphs end at '\r'.

#include "player/format/Records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace player::display {

// Every field may be unset: not given (setTextFormat leaves it alone) or
// mixed across a range (getTextFormat reports it so). Sizes are pixels.
struct TextFormat {
    std::optional<std::string> font;
    std::optional<double> size;
    std::optional<std::uint32_t> color;
    std::optional<bool> bold, italic, underline;
    std::optional<std::string> url, target;
    std::optional<format::TextAlign> align;
    std::optional<double> leftMargin, rightMargin, indent, leading, blockIndent;
    std::optional<std::vector<double>> tabStops;
    std::optional<bool> bullet, kerning;
    std::optional<double> letterSpacing;

    bool operator==(const TextFormat&) const = default;
    // The fields other sets replace these.
    void apply(const TextFormat& other);
    // Fields that differ from other's become unset.
    void keepCommon(const TextFormat& other);
    // Only the character fields, or only the paragraph fields.
    TextFormat characterPart() const;
    TextFormat paragraphPart() const;
};

// What a field made by createTextField starts with: Times New Roman at 12
// pixels, black, left aligned, everything else zero or off.
TextFormat defaultTextFormat();

class RichText {
public:
    const std::u32string& text() const { return text_; }
    std::size_t size() const { return text_.size(); }
    const TextFormat& formatAt(std::size_t index) const { return formats_[index]; }

    // Replaces [begin, end) by text in format; line feeds (and CR LF) become '\r'.
    void replace(std::size_t begin, std::size_t end, std::u32string_view text, const TextFormat& format);
    // The set fields of format on [begin, end); paragraph fields on the whole
    // paragraphs the range touches.
    void setFormat(std::size_t begin, std::size_t end, const TextFormat& format);
    // The fields [begin, end) share; all unset for an empty range.
    TextFormat formatOf(std::size_t begin, std::size_t end) const;

    // Paragraphs as [begin, end) without their '\r'; a final '\r' starts no new one.
    struct Span {
        std::size_t begin, end;
    };
    std::vector<Span> paragraphs() const;

    // The markup the reference player hands out for the text: a P (or LI)
    // in a FONT per paragraph, TEXTFORMAT for paragraph fields, nested FONT,
    // A, B, I and U for what changes inside. An empty text has no markup;
    // an empty paragraph shows in the format of its end.
    std::string html(bool utf8) const;
    // Replaces the text by the markup's, read with base as the outer format.
    // Line ends come from the text's own and, in a multiline field only, from
    // BR and the end of each P and LI (the last one's too). Movies before
    // version 8 read markup the older way: text between tags that is only
    // white space is dropped, and FONT's KERNING is not read.
    void setHtml(std::string_view markup, const TextFormat& base, bool multiline, bool utf8, int version = 8);

private:
    std::u32string text_;
    std::vector<TextFormat> formats_;
};

std::string encodeText(std::u32string_view text, bool utf8);

// An HTML colour: '#' then up to the first non-hex digit, the last six digits
// kept; nullopt without '#'.
std::optional<std::uint32_t> htmlColour(std::string_view value);

}  // namespace player::display
