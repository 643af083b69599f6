/*
 * Keeps a TextField's state in step with its EditText record. recordFormat turns the record's
 * font, size, colour and layout into the format new text takes. define loads the record's text, as
 * markup or plain text, along with its rendering settings. The text setters replace the whole
 * content and then call formatChanged, which writes the first character's size and alignment back
 * into the record and refits an auto-sized box from textExtent. embeddedFont picks the movie font
 * that matches a format, and the script helpers build and place fields made by createTextField.
 */
#include "player/display/TextField.h"

#include "player/Units.h"
#include "player/display/MovieClip.h"
#include "player/display/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace player::display {

namespace {

// Font names are stored with trailing NULs, which would stop them comparing equal to a format's
// font name.
std::string fontName(const format::Font& font) {
    std::string name = font.name;
    while (!name.empty() && name.back() == '\0') name.pop_back();
    return name;
}

// The format the record gives its text.
TextFormat recordFormat(const format::Movie& movie, const format::EditText& field) {
    TextFormat f = defaultTextFormat();
    // The font record gives the name, bold and italic. A fontClass then replaces only the name.
    if (field.fontId)
        if (const auto* font = movie.find<format::Font>(*field.fontId)) {
            f.font = fontName(*font);
            f.bold = font->bold;
            f.italic = font->italic;
        }
    if (field.fontClass) f.font = *field.fontClass;
    if (field.fontHeight) f.size = units::twipsToPixels(*field.fontHeight);
    if (field.textColor) {
        const format::Rgba& c = *field.textColor;
        // Packed as 0xRRGGBB with the alpha dropped: red 255, green 0, blue 0 gives 0xFF0000.
        f.color = std::uint32_t(c.red) << 16 | std::uint32_t(c.green) << 8 | c.blue;
    }
    // Without layout in the record, alignment, margins, indent and leading keep the default
    // format's values.
    if (field.hasLayout) {
        f.align = field.align;
        f.leftMargin = units::twipsToPixels(field.leftMargin);
        f.rightMargin = units::twipsToPixels(field.rightMargin);
        f.indent = units::twipsToPixels(field.indent);
        f.leading = units::twipsToPixels(field.leading);
    }
    return f;
}

}  // namespace

TextField::TextField(Context& context, format::EditText definition, std::uint16_t character, int depth)
    : DisplayObject(context, CharacterKind::EditText, character, depth) {
    // The constructor goes through define, the same path a timeline replacement takes.
    define(std::move(definition));
}

void TextField::define(format::EditText definition) {
    field = std::move(definition);
    newFormat = recordFormat(context().movie, field);
    // The record's auto-size flag can only mean Left; Center and Right are set from elsewhere.
    autoSize = field.autoSize ? AutoSize::Left : AutoSize::None;
    const std::string initial = field.initialText.value_or(std::string());
    if (field.html) {
        // The record's alignment reaches the markup it holds, not later text.
        const TextFormat record = newFormat;
        newFormat.align = format::TextAlign::Left;
        // readMarkup may then set newFormat's alignment from the markup's last character.
        readMarkup(initial, record);
    } else {
        content = RichText();
        // Plain initial text takes the record's format throughout.
        content.replace(0, 0, decodeText(initial, utf8()), newFormat);
    }
    // The one border flag turns on both the border and the background.
    border = background = field.border;
    const format::EditText::Rendering rendering =
        field.rendering.value_or(format::EditText::Rendering{false, 1, 0, 0});
    advancedAntiAlias = rendering.advanced;
    gridFit = rendering.gridFit;
    thickness = rendering.thickness;
    sharpness = rendering.sharpness;
}

bool TextField::utf8() const { return context().movie.header.version >= 6; }

std::string TextField::plainText() const { return encodeText(content.text(), utf8()); }

void TextField::setPlainText(std::string_view text) {
    // The whole text is replaced in one format, then the record and an auto-sized box follow it.
    content.replace(0, content.size(), decodeText(text, utf8()), newFormat);
    formatChanged();
}

void TextField::readMarkup(std::string_view markup, TextFormat base) {
    // Before version 8 a paragraph of markup is left-aligned unless it says otherwise.
    if (context().movie.header.version < 8) base.align = format::TextAlign::Left;
    content.setHtml(markup, base, field.multiline, utf8(), context().movie.header.version);
    // New text goes on in the alignment the markup ended in.
    if (content.size() && content.formatAt(content.size() - 1).align)
        newFormat.align = content.formatAt(content.size() - 1).align;
}

void TextField::setHtmlText(std::string_view markup) {
    if (field.html)
        readMarkup(markup, newFormat);
    else
        content.replace(0, content.size(), decodeText(markup, utf8()), newFormat);
    formatChanged();
}

std::string TextField::htmlText() const { return field.html ? content.html(utf8()) : plainText(); }

void TextField::formatChanged() {
    // An empty field reads the size and alignment from newFormat instead.
    const TextFormat& first = content.size() ? content.formatAt(0) : newFormat;
    // The size goes back to twips and is clamped to 0–65535, so it fits the record's 16-bit
    // height.
    if (first.size) field.fontHeight = std::uint16_t(std::clamp(units::pixelsToTwips(*first.size), 0.0, 65535.0));
    if (first.align) field.align = *first.align;
    if (autoSize == AutoSize::None) return;
    const Extent extent = textExtent();
    const double width = field.bounds.xMax - field.bounds.xMin;
    // The fitted width is the text's width rounded, plus a gutter on each side.
    const double fitted = std::round(extent.width) + 2 * kTextGutter;
    if (!field.wordWrap) {
        // Keeps the chosen side fixed. With a box 1000 wide and 600 fitted, Center moves the field
        // right by 200 and Right by 400, and xMax then becomes xMin + 600.
        const double shift = autoSize == AutoSize::Center  ? (width - fitted) / 2
                             : autoSize == AutoSize::Right ? width - fitted
                                                           : 0;
        matrix.tx += shift;
        field.bounds.xMax = field.bounds.xMin + std::int32_t(fitted);
    }
    // A wrapping field keeps its width; only the height is refitted.
    field.bounds.yMax = field.bounds.yMin + std::int32_t(std::round(extent.height) + 2 * kTextGutter);
}

TextField::Extent TextField::textExtent() const {
    const format::Movie& movie = context().movie;
    // The wrap width excludes the gutter on both sides.
    const double inner = field.bounds.xMax - field.bounds.xMin - 2 * kTextGutter;
    const auto lines = measureLines(
        content, [&](const TextFormat& f) { return embeddedFont(movie, f); }, field.wordWrap, inner);
    Extent extent;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        extent.width = std::max(extent.width, lines[n].width);
        extent.height += lines[n].height;
        // The last of several lines has no leading below it; a single line has.
        if (n + 1 < lines.size() || lines.size() == 1) extent.height += lines[n].leading;
    }
    return extent;
}

const format::Font* embeddedFont(const format::Movie& movie, const TextFormat& format) {
    // Each font with the format's name scores one point for matching bold and one for matching
    // italic. The strict > keeps the first font reached in the dictionary on a tie. A format
    // without a font name, or fonts without glyphs, give nullptr.
    const format::Font* best = nullptr;
    int bestScore = -1;
    for (const auto& [id, character] : movie.dictionary) {
        const auto* font = std::get_if<format::Font>(&character);
        if (!font || font->glyphs.empty() || !format.font || fontName(*font) != *format.font) continue;
        const int score = (font->bold == format.bold.value_or(false)) + (font->italic == format.italic.value_or(false));
        if (score > bestScore) best = font, bestScore = score;
    }
    return best;
}

TextField& addTextField(MovieClip& clip, int depth, std::string name, double x, double y, double width, double height) {
    // Character id 0: no timeline character defines a script field.
    auto field = std::make_unique<TextField>(clip.context(), scriptTextField(width, height), 0, depth);
    field->name = std::move(name);
    field->matrix = Matrix::translate(x, y);
    // The cast holds only if placeByScript returns the object it was given.
    return static_cast<TextField&>(clip.placeByScript(std::move(field)));
}

format::EditText scriptTextField(double width, double height) {
    format::EditText field;
    // lround rounds halves away from zero, so 10.5 gives 11.
    const auto twips = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
    field.bounds = format::Rect{0, twips(width), 0, twips(height)};
    // 240 twips is the same default height that deviceTextRequest falls back to.
    field.fontHeight = 240;
    field.textColor = format::Rgba{0, 0, 0, 255};
    // Dynamic: a script asks for typing with type = "input".
    field.readOnly = true;
    return field;
}

}  // namespace player::display
