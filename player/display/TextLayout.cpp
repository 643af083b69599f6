/*
 * Turns stored text into code points or plain text, then places it in an edit text's box in two
 * ways. The plain path, layoutEditText, uses one font: breakLines splits the text at line ends
 * and, with wrap, at spaces, and each baseline sits one line height below the last. The rich path
 * measures each character in its own format and font with metricsOf, and measureLines breaks the
 * text per paragraph. placeRichText then stacks and aligns those lines and hands every placed
 * character to a visitor. layoutRichText turns the placed characters into glyphs, and
 * richTextStops turns them into caret stops.
 */
#include "player/display/TextLayout.h"

#include "player/Units.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace player::display {

// Without utf8, each byte is its own code point. With utf8, the lead byte's high bits give the
// number of continuation bytes, and its low bits give the top of the value. Each continuation byte
// adds six more bits: C3 A9 gives 0x03 << 6 | 0x29 = U+00E9.
std::u32string decodeText(std::string_view bytes, bool utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (!utf8 || lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // A lone continuation byte (0x80–0xBF) and any lead of 0xF8 or above get 0 here, so they
        // count as broken.
        const std::size_t extra = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        // i + extra is the index of the last continuation byte, so a sequence cut off by the end
        // of the input is broken.
        bool valid = extra > 0 && i + extra < bytes.size();
        // 0x7F >> (extra + 1) keeps 5, 4 or 3 low bits of the lead for 1, 2 or 3 continuation
        // bytes.
        char32_t code = lead & (0x7F >> (extra + 1));
        for (std::size_t k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        // A broken sequence shows as one replacement character a byte.
        out.push_back(valid ? code : U'\uFFFD');
        // A broken sequence moves on by only one byte, so the bytes after its lead are read afresh
        // as new leads.
        i += valid ? extra + 1 : 1;
    }
    return out;
}

// Tags are dropped whole and compared in lower case, so <BR> and </P> also end lines. Only br,
// br/, br / and /p give a line end ('\r'); <p> and every other tag give nothing. A '<' with no
// later '>' ends the output at that point.
std::string htmlToPlain(std::string_view html) {
    static const std::pair<std::string_view, char> kEntities[] = {{"&lt;", '<'},   {"&gt;", '>'},    {"&amp;", '&'},
                                                                  {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", ' '}};
    std::string out;
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '<') {
            const std::size_t close = html.find('>', i);
            if (close == std::string_view::npos) break;
            std::string tag(html.substr(i + 1, close - i - 1));
            std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return std::tolower(c); });
            if (tag == "br" || tag == "br/" || tag == "br /" || tag == "/p") out.push_back('\r');
            i = close + 1;
            continue;
        }
        if (html[i] == '&') {
            bool matched = false;
            // Entity names must match exactly, starting at i. substr is shortened at the end of
            // the input, so a cut-off entity simply fails to match. Any other '&', such as
            // "&copy;", is copied unchanged.
            for (const auto& [name, character] : kEntities)
                if (html.substr(i, name.size()) == name) {
                    out.push_back(character);
                    i += name.size();
                    matched = true;
                    break;
                }
            if (matched) continue;
        }
        out.push_back(html[i++]);
    }
    // A closing paragraph at the very end ends no line.
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return out;
}

namespace {

// Vertical metrics of the plain layout, in twips. Each line moves the baseline down by ascent +
// descent + leading.
struct Metrics {
    double scale = 0;  // em-square units to twips
    double ascent = 0, descent = 0, leading = 0;
};

// Maps the character codes of one font to glyph indexes and gives each character's advance at the
// layout's scale. When a font lists a code twice, emplace keeps the first glyph.
class GlyphTable {
public:
    GlyphTable(const format::Font& font, double scale) : font_(font), scale_(scale) {
        for (std::uint32_t i = 0; i < font.glyphs.size(); ++i) byCode_.emplace(font.glyphs[i].code, i);
    }

    std::optional<std::uint32_t> find(char32_t code) const {
        const auto found = byCode_.find(code);
        if (found == byCode_.end()) return std::nullopt;
        return found->second;
    }

    // Twips to the next character's origin.
    double advance(char32_t code) const {
        const auto index = find(code);
        if (index && font_.hasLayout) return font_.glyphs[*index].advance * scale_;
        // Without layout, an em-square fraction of a typical face.
        return (code == U' ' ? 0.25 : 0.55) * font_.emSquare * scale_;
    }

private:
    const format::Font& font_;
    double scale_;
    std::unordered_map<char32_t, std::uint32_t> byCode_;
};

// Lines as ranges of the text, without their line ends.
std::vector<std::u32string> breakLines(const std::u32string& text, const GlyphTable& glyphs, bool wrap,
                                       double firstWidth, double width) {
    // Paragraphs end at \r, \n or a \r\n pair, which counts as one break. Empty text gives one
    // empty line. Text that ends in a line end gives an empty last line.
    std::vector<std::u32string> lines;
    std::u32string paragraph;
    // Without wrap, a paragraph is one line. With wrap, only a non-space character that would pass
    // the limit starts a new line, and never as a line's first character. So every line holds at
    // least one character, and trailing spaces may overhang the limit.
    const auto flushParagraph = [&] {
        if (!wrap) {
            lines.push_back(paragraph);
            paragraph.clear();
            return;
        }
        std::u32string line;
        double lineWidth = 0;
        std::size_t lastSpace = std::u32string::npos;
        for (char32_t c : paragraph) {
            // firstWidth applies only while no line exists yet, so only the text's very first line
            // is narrowed, not the first line of each paragraph.
            const double limit = lines.empty() ? firstWidth : width;
            const double step = glyphs.advance(c);
            if (c != U' ' && lineWidth + step > limit && !line.empty()) {
                // The line breaks at its last space: the space is dropped, the characters after it
                // start the next line, and that line's width is summed again. Example: 30-twip
                // characters, a limit of 100, and "ab cd". After a, b and the space the width is
                // 90; c would make 120, so "ab" becomes a line and c starts the next. Without a
                // space, the line is cut just before c.
                if (lastSpace != std::u32string::npos) {
                    std::u32string rest = line.substr(lastSpace + 1);
                    line.resize(lastSpace);
                    lines.push_back(line);
                    line = rest;
                } else {
                    lines.push_back(line);
                    line.clear();
                }
                lastSpace = std::u32string::npos;
                lineWidth = 0;
                for (char32_t kept : line) lineWidth += glyphs.advance(kept);
            }
            if (c == U' ') lastSpace = line.size();
            line.push_back(c);
            lineWidth += step;
        }
        lines.push_back(line);
        paragraph.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\r' || text[i] == U'\n') {
            if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
            flushParagraph();
        } else {
            paragraph.push_back(text[i]);
        }
    }
    flushParagraph();
    return lines;
}

}  // namespace

std::vector<LaidGlyph> layoutEditText(const format::EditText& field, const format::Font& font,
                                      const std::u32string& text) {
    // fontHeight defaults to 240 twips. scale turns em-square units into twips, and it stays 0 for
    // a font with no em square.
    const double size = field.fontHeight.value_or(240);
    Metrics metrics;
    metrics.scale = font.emSquare > 0 ? size / font.emSquare : 0;
    // Font metrics are used only when the font has layout and ascent + descent is above 0.
    // Otherwise the ascent is 80% and the descent 20% of the size: 192 and 48 at size 240.
    if (font.hasLayout && font.ascent + font.descent > 0) {
        metrics.ascent = font.ascent * metrics.scale;
        metrics.descent = font.descent * metrics.scale;
    } else {
        metrics.ascent = 0.8 * size;
        metrics.descent = 0.2 * size;
    }
    metrics.leading = field.leading;
    const GlyphTable glyphs(font, metrics.scale);

    const double left = field.bounds.xMin + kTextGutter + field.leftMargin;
    const double right = field.bounds.xMax - kTextGutter - field.rightMargin;
    const double width = std::max(0.0, right - left);
    // A password field shows one '*' per code point, so line breaks and widths follow the
    // asterisks, not the real text.
    const std::u32string shown = field.password ? std::u32string(text.size(), U'*') : text;
    const auto lines = breakLines(shown, glyphs, field.wordWrap, width - field.indent, width);

    std::vector<LaidGlyph> laid;
    double baseline = field.bounds.yMin + kTextGutter + metrics.ascent;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::u32string& line = lines[n];
        double lineWidth = 0;
        for (char32_t c : line) lineWidth += glyphs.advance(c);
        // Right and centre alignment replace this x, so the indent shifts only first lines that
        // are neither right-aligned nor centred. Centring splits the free width: a width of 2000
        // and a line of 1400 put x at left + 300.
        double x = left + (n == 0 ? field.indent : 0);
        switch (field.align) {
        case format::TextAlign::Right: x = right - lineWidth; break;
        case format::TextAlign::Center: x = left + (width - lineWidth) / 2; break;
        default: break;
        }
        for (char32_t c : line) {
            // A character with no glyph is not drawn, but its advance is still taken, so the
            // characters after it keep their places.
            if (const auto index = glyphs.find(c)) laid.push_back({*index, x, baseline});
            x += glyphs.advance(c);
        }
        baseline += metrics.ascent + metrics.descent + metrics.leading;
    }
    return laid;
}

}  // namespace player::display

namespace player::display {

namespace {

// One character's size in twips under its format. The rich layout's line widths are sums of these,
// and its line heights are maxima.
struct CharacterMetrics {
    double advance = 0, ascent = 0, descent = 0;
};

// The size is the format's size in pixels (12 by default) converted to twips, and letter spacing
// is added to every advance. With an embedded font that has layout, the em-square values are
// scaled and floored to whole twips; a code with no glyph advances by the spacing alone. Otherwise
// fixed proportions apply. At 240 twips, ascent is floor(216) = 216, descent is floor(52.8) = 52,
// a space advances 60 and any other character 120.
CharacterMetrics metricsOf(char32_t code, const TextFormat& format, const format::Font* font) {
    const double size = units::pixelsToTwips(format.size.value_or(12));
    CharacterMetrics m;
    const double spacing = units::pixelsToTwips(format.letterSpacing.value_or(0));
    if (font && font->emSquare > 0 && font->hasLayout) {
        const double scale = size / font->emSquare;
        m.ascent = std::floor(font->ascent * scale);
        m.descent = std::floor(font->descent * scale);
        double advance = 0;
        // The glyph list is searched in order, so the first glyph with the code wins.
        for (const auto& glyph : font->glyphs)
            if (glyph.code == code) {
                advance = glyph.advance;
                break;
            }
        m.advance = std::floor(advance * scale) + spacing;
        return m;
    }
    m.ascent = std::floor(size * 0.9);
    m.descent = std::floor(size * 0.22);
    m.advance = std::round(size * (code == U' ' ? 0.25 : 0.5)) + spacing;
    return m;
}

// A tab goes on to the paragraph's next tab stop (pixels from the line's
// start); past the last one it takes no room.
double tabAdvance(const TextFormat& paragraph, double x) {
    // Stops are compared in twips against x, the width of the line so far. A tab therefore reaches
    // the first stop to the right of x.
    if (!paragraph.tabStops) return 0;
    for (const double stop : *paragraph.tabStops)
        if (units::pixelsToTwips(stop) > x) return units::pixelsToTwips(stop) - x;
    return 0;
}

}  // namespace

std::vector<LineExtent> measureLines(const RichText& text,
                                     const std::function<const format::Font*(const TextFormat&)>& fontFor, bool wrap,
                                     double width) {
    std::vector<LineExtent> lines;
    const std::u32string& chars = text.text();
    for (const RichText::Span& paragraph : text.paragraphs()) {
        // An empty paragraph is as high as its own line end's format makes it.
        const std::size_t formatAt = std::min(paragraph.begin, chars.size());
        const TextFormat& first = formatAt < chars.size() ? text.formatAt(formatAt) : TextFormat{};
        // The leading, and whether a trailing space counts toward the width, come only from the
        // format of the paragraph's first character.
        const double leading = units::pixelsToTwips(first.leading.value_or(0));
        const bool keepsSpace = first.align.value_or(format::TextAlign::Left) == format::TextAlign::Left;
        LineExtent line;
        double lineHeight = 0, widthAtSpace = 0, heightAtSpace = 0;
        std::size_t lineStart = paragraph.begin, lastSpace = std::u32string::npos;
        // Metrics are worked out once per character, so a break can re-sum the carried characters
        // without asking the fonts again.
        std::vector<CharacterMetrics> metrics;
        for (std::size_t i = paragraph.begin; i < paragraph.end; ++i) {
            const TextFormat& format = text.formatAt(i);
            metrics.push_back(metricsOf(chars[i], format, fontFor(format)));
        }
        // An empty paragraph takes the height of a space in its end's format. An empty paragraph
        // past the text's end keeps height 0.
        if (paragraph.begin == paragraph.end && formatAt < chars.size())
            lineHeight = [&] {
                const auto m = metricsOf(U' ', first, fontFor(first));
                return m.ascent + m.descent;
            }();
        for (std::size_t i = paragraph.begin; i < paragraph.end; ++i) {
            CharacterMetrics& m = metrics[i - paragraph.begin];
            // A tab's advance depends on where it stands. It is sized on the current line to test
            // for a break, then sized again below on the line it actually lands on.
            if (chars[i] == U'\t') m.advance = tabAdvance(first, line.width);
            // Only a non-space character that would overflow starts a new line, and never a line's
            // first character, so each line keeps at least one character.
            if (wrap && chars[i] != U' ' && line.width + m.advance > width && i > lineStart) {
                // Breaking at the space ends the line just after the space, with the width and
                // height recorded when the space was added. The characters between the space and i
                // move to the new line, and its width and height are summed from them.
                if (lastSpace != std::u32string::npos) {
                    lines.push_back({widthAtSpace, heightAtSpace, leading, lineStart, lastSpace + 1});
                    line.width = 0;
                    lineHeight = 0;
                    for (std::size_t k = lastSpace + 1; k < i; ++k) {
                        line.width += metrics[k - paragraph.begin].advance;
                        lineHeight = std::max(
                            lineHeight, metrics[k - paragraph.begin].ascent + metrics[k - paragraph.begin].descent);
                    }
                    lineStart = lastSpace + 1;
                } else {
                    // With no space, the line ends just before i, and i starts the next line.
                    lines.push_back({line.width, lineHeight, leading, lineStart, i});
                    line.width = lineHeight = 0;
                    lineStart = i;
                }
                lastSpace = std::u32string::npos;
            }
            if (chars[i] == U'\t') m.advance = tabAdvance(first, line.width);  // on the line it landed on
            line.width += m.advance;
            lineHeight = std::max(lineHeight, m.ascent + m.descent);
            // A left-aligned line broken at a space keeps the space's width.
            if (chars[i] == U' ') {
                lastSpace = i;
                // In a left-aligned paragraph the recorded width includes the space. Otherwise the
                // space is left out, so right-aligned and centred lines line up on their last
                // visible character. For "ab " with advances 120, 120 and 60, that is 300
                // left-aligned and 240 otherwise.
                widthAtSpace = keepsSpace ? line.width : line.width - m.advance;
                heightAtSpace = lineHeight;
            }
        }
        // Each paragraph closes with its last line, so every paragraph yields at least one
        // LineExtent.
        lines.push_back({line.width, lineHeight, leading, lineStart, paragraph.end});
    }
    return lines;
}

namespace {

// Every character of a rich text where the field puts it: its line's top,
// height and baseline, and its x and advance, in twips of the field's space.
struct PlacedCharacter {
    // Index into the text. For an end of line it is line.end, one past the line's last character.
    std::size_t index = 0;
    // x and advance are the character's left edge and width. top and height describe its line's
    // box, which the caret uses.
    double x = 0, advance = 0, baseline = 0, top = 0, height = 0;
};

// Takes the lines from measureLines at the inner width. Margins and indents only move lines here;
// they do not narrow the width the lines were broken at. visit is called for each character, then
// endOfLine once per line at the x after its characters. Each line's top sits below the previous
// baseline by that line's height minus its ascent, plus its leading. With height 280, ascent 216
// and leading 0, the next top is 64 below the baseline, which is 280 below the previous top.
template <typename Visit, typename EndOfLine>
void placeRichText(const format::EditText& field, const RichText& text,
                   const std::function<const format::Font*(const TextFormat&)>& fontOf, Visit visit,
                   EndOfLine endOfLine) {
    const double left = field.bounds.xMin + kTextGutter, right = field.bounds.xMax - kTextGutter;
    const auto lines = measureLines(text, fontOf, field.wordWrap, right - left);
    const std::u32string& chars = text.text();
    double baseline = field.bounds.yMin + kTextGutter, below = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const LineExtent& line = lines[n];
        // The paragraph's fields from its first character, or from its end when empty.
        const std::size_t at = std::min(line.begin, chars.empty() ? 0 : chars.size() - 1);
        // An empty text uses the default format. Otherwise the format is read at the line's first
        // character, so a wrapped line takes the format found there.
        const TextFormat paragraph = chars.empty() ? TextFormat{} : text.formatAt(at);
        double ascent = 0;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const TextFormat& format = text.formatAt(i);
            ascent = std::max(ascent, metricsOf(chars[i], format, fontOf(format)).ascent);
        }
        // An empty line has no characters to measure, so a space in its format sets the ascent.
        if (line.begin == line.end && !chars.empty()) ascent = metricsOf(U' ', paragraph, fontOf(paragraph)).ascent;
        const double top = baseline + (n ? below : 0);
        baseline = top + ascent;
        below = line.height - ascent + line.leading;

        // Only the text's first line or a line after '\r' starts a paragraph. A wrapped line gets
        // the margins but not the first-line indent.
        const bool startsParagraph = line.begin == 0 || chars[line.begin - 1] == U'\r';
        const double margin = units::pixelsToTwips(paragraph.leftMargin.value_or(0) + paragraph.blockIndent.value_or(0) +
                                                   (startsParagraph ? paragraph.indent.value_or(0) : 0));
        const double rightEdge = right - units::pixelsToTwips(paragraph.rightMargin.value_or(0));
        double x = left + margin;
        switch (paragraph.align.value_or(format::TextAlign::Left)) {
        case format::TextAlign::Right: x = rightEdge - line.width; break;
        case format::TextAlign::Center: x = left + margin + (rightEdge - left - margin - line.width) / 2; break;
        default: break;
        }
        // An empty line whose measured height is 0 still gets its ascent as a height for the
        // caret.
        const double height = line.height > 0 ? line.height : ascent;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const TextFormat& format = text.formatAt(i);
            CharacterMetrics m = metricsOf(chars[i], format, fontOf(format));
            // Here a tab is sized from x measured from the margin, not from measureLines' running
            // width.
            if (chars[i] == U'\t') m.advance = tabAdvance(paragraph, x - left - margin);
            visit(PlacedCharacter{i, x, m.advance, baseline, top, height});
            x += m.advance;
        }
        endOfLine(PlacedCharacter{line.end, x, 0, baseline, top, height});
    }
}

}  // namespace

// fontOf never returns null, so formats without a font are both placed and drawn in fallback.
// Generic proportions apply only when that font itself lacks layout. Glyph maps are built per font
// on first use and kept for the call; when a code is listed twice, the first glyph wins. A
// character with no glyph is skipped, yet x still moves past it, because placeRichText advances x
// by its metrics.
std::vector<RunGlyph> layoutRichText(const format::EditText& field, const RichText& text,
                                     const std::function<const format::Font*(const TextFormat&)>& fontFor,
                                     const format::Font& fallback) {
    const auto fontOf = [&](const TextFormat& format) {
        const format::Font* font = fontFor(format);
        return font ? font : &fallback;
    };
    std::unordered_map<const format::Font*, std::unordered_map<char32_t, std::uint32_t>> glyphIndex;
    const auto indexOf = [&](const format::Font* font, char32_t code) -> std::optional<std::uint32_t> {
        auto [at, added] = glyphIndex.try_emplace(font);
        if (added)
            for (std::uint32_t i = 0; i < font->glyphs.size(); ++i) at->second.emplace(font->glyphs[i].code, i);
        const auto found = at->second.find(code);
        if (found == at->second.end()) return std::nullopt;
        return found->second;
    };
    const std::u32string& chars = text.text();
    std::vector<RunGlyph> laid;
    placeRichText(
        field, text, fontOf,
        [&](const PlacedCharacter& c) {
            const TextFormat& format = text.formatAt(c.index);
            const format::Font* font = fontOf(format);
            if (const auto index = indexOf(font, chars[c.index]))
                laid.push_back({font, *index, c.x, c.baseline, units::pixelsToTwips(format.size.value_or(12)), format.color.value_or(0)});
        },
        [](const PlacedCharacter&) {});
    return laid;
}

// Every character's visit and every line's end write a stop, and later writes win. At a wrap
// point, line.end is the next line's first character, so its stop ends up at the start of the next
// line. fontFor is passed as it is, so characters without a font get generic proportions here.
std::vector<TextStop> richTextStops(const format::EditText& field, const RichText& text,
                                    const std::function<const format::Font*(const TextFormat&)>& fontFor) {
    // A height of -1 marks a stop that no line reached.
    std::vector<TextStop> stops(text.size() + 1, TextStop{0, 0, -1});
    const auto stop = [&](const PlacedCharacter& c) { stops[c.index] = {c.x, c.top, c.height}; };
    placeRichText(field, text, fontFor, stop, stop);
    // After a last line end: the start of an empty line below it.
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (stops[i].height >= 0) continue;
        // An unreached stop goes to the inner left edge, one previous-stop height below the
        // previous stop, so a run of them steps down one line at a time. If the first stop is
        // unreached, it goes to the inner top-left with height 240.
        const TextStop above = i ? stops[i - 1] : TextStop{double(field.bounds.xMin) + kTextGutter, double(field.bounds.yMin) + kTextGutter, 0};
        stops[i] = {double(field.bounds.xMin) + kTextGutter, above.top + (i ? above.height : 0), i ? above.height : 240};
    }
    return stops;
}

}  // namespace player::display
