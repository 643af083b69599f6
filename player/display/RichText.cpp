#include "player/display/RichText.h"

#include "player/display/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace player::display {

namespace {

// Merging: only fields set in from override, so an unset field means "leave as is".
template <typename T>
void replaceIfSet(std::optional<T>& into, const std::optional<T>& from) {
    if (from) into = from;
}

// A field survives only where both formats agree, so over a range an unset field means the
// characters differ in it.
template <typename T>
void unsetIfDifferent(std::optional<T>& into, const std::optional<T>& other) {
    if (into != other) into.reset();
}

// Applies op to every field of a and the same field of b, paragraph fields
// or character fields or both.
template <typename Op>
void eachField(TextFormat& a, const TextFormat& b, bool characters, bool paragraphs, Op op) {
    if (characters) {
        op(a.font, b.font), op(a.size, b.size), op(a.color, b.color), op(a.bold, b.bold), op(a.italic, b.italic);
        op(a.underline, b.underline), op(a.url, b.url), op(a.target, b.target), op(a.kerning, b.kerning);
        op(a.letterSpacing, b.letterSpacing);
    }
    // A TextFormat field listed in neither group is left out of apply, keepCommon, characterPart
    // and paragraphPart alike.
    if (paragraphs) {
        op(a.align, b.align), op(a.leftMargin, b.leftMargin), op(a.rightMargin, b.rightMargin);
        op(a.indent, b.indent), op(a.leading, b.leading), op(a.blockIndent, b.blockIndent);
        op(a.tabStops, b.tabStops), op(a.bullet, b.bullet);
    }
}

// Only '\r' ends a paragraph; replace has already turned every '\n' into it.
bool isParagraphEnd(char32_t c) { return c == U'\r'; }

// %.15g drops trailing zeros: 12 prints as "12" and 1.5 as "1.5".
std::string number(double n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", n);
    return buffer;
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

// ASCII only; other bytes pass through, so UTF-8 tag and attribute names keep their case.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Left, and any value not listed, prints as LEFT.
const char* alignName(format::TextAlign align) {
    switch (align) {
    case format::TextAlign::Right: return "RIGHT";
    case format::TextAlign::Center: return "CENTER";
    case format::TextAlign::Justify: return "JUSTIFY";
    default: return "LEFT";
    }
}

// Characters other than the five markup characters go through encodeText, so in non-UTF-8 output a
// code point above 0xFF is written as '?'.
std::string escaped(std::u32string_view text, bool utf8) {
    std::string out;
    for (char32_t c : text) {
        if (c == U'<')
            out += "&lt;";
        else if (c == U'>')
            out += "&gt;";
        else if (c == U'&')
            out += "&amp;";
        else if (c == U'"')
            out += "&quot;";
        else if (c == U'\'')
            out += "&apos;";
        else
            out += encodeText(std::u32string_view(&c, 1), utf8);
    }
    return out;
}

// The character fields that the markup's nested tags carry.
struct Inline {
    // inlineOf reads unset fields as empty, 0 or false, so a run without a field compares equal to
    // one where the field is set to that value.
    std::string font;
    double size = 0;
    std::uint32_t color = 0;
    double letterSpacing = 0;
    bool kerning = false, bold = false, italic = false, underline = false;
    std::string url, target;
    bool operator==(const Inline&) const = default;
};

Inline inlineOf(const TextFormat& f) {
    return Inline{f.font.value_or(""),         f.size.value_or(0),          f.color.value_or(0),
                  f.letterSpacing.value_or(0), f.kerning.value_or(false),   f.bold.value_or(false),
                  f.italic.value_or(false),    f.underline.value_or(false), f.url.value_or(""),
                  f.target.value_or("")};
}

// With all false, only attributes whose value differs from now are written. Colour is always six
// hex digits: 0xFF8000 writes "#FF8000".
std::string fontAttributes(const Inline& now, const Inline& want, bool all) {
    std::string out;
    if (all || now.font != want.font) out += " FACE=\"" + want.font + "\"";
    if (all || now.size != want.size) out += " SIZE=\"" + number(want.size) + "\"";
    if (all || now.color != want.color) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "#%06X", unsigned(want.color & 0xFFFFFF));
        out += std::string(" COLOR=\"") + buffer + "\"";
    }
    if (all || now.letterSpacing != want.letterSpacing) out += " LETTERSPACING=\"" + number(want.letterSpacing) + "\"";
    if (all || now.kerning != want.kerning) out += std::string(" KERNING=\"") + (want.kerning ? "1" : "0") + "\"";
    return out;
}

// The open tags of a paragraph, each with the state inside it.
struct Level {
    // close is the text of the closing tag. state is the Inline in effect inside the tag, the
    // outer tags' fields included.
    std::string close;
    Inline state;
};

// TEXTFORMAT appears only when some margin, indent, leading or tab stop is set and nonzero. A
// bulleted paragraph uses LI with no ALIGN; any other writes P with its alignment, LEFT when
// unset.
void writeParagraph(std::string& out, const RichText& rich, RichText::Span span, const TextFormat& paragraph,
                    bool utf8) {
    std::string textFormat;
    const auto attribute = [&](const char* name, const std::optional<double>& value) {
        if (value && *value != 0) textFormat += std::string(" ") + name + "=\"" + number(*value) + "\"";
    };
    attribute("LEFTMARGIN", paragraph.leftMargin);
    attribute("RIGHTMARGIN", paragraph.rightMargin);
    attribute("INDENT", paragraph.indent);
    attribute("BLOCKINDENT", paragraph.blockIndent);
    attribute("LEADING", paragraph.leading);
    if (paragraph.tabStops && !paragraph.tabStops->empty()) {
        textFormat += " TABSTOPS=\"";
        for (std::size_t i = 0; i < paragraph.tabStops->size(); ++i)
            textFormat += (i ? "," : "") + number((*paragraph.tabStops)[i]);
        textFormat += "\"";
    }
    if (!textFormat.empty()) out += "<TEXTFORMAT" + textFormat + ">";
    const bool bullet = paragraph.bullet.value_or(false);
    out += bullet ? std::string("<LI>")
                  : std::string("<P ALIGN=\"") + alignName(paragraph.align.value_or(format::TextAlign::Left)) + "\">";

    // The outer FONT carries the first run's font fields in full; inside it,
    // a run reuses the open tag whose state it matches or opens what differs.
    Inline first = inlineOf(span.begin < span.end ? rich.formatAt(span.begin) : paragraph);
    // base drops flags and the link, so the outer FONT carries only font fields; B, I, U and A
    // open inside it as runs need them.
    Inline base = first;
    base.bold = base.italic = base.underline = false;
    base.url.clear(), base.target.clear();
    out += "<FONT" + fontAttributes(base, base, true) + ">";
    // open[0] is always this FONT, so the searches below for a FONT always end on one.
    std::vector<Level> open{{"</FONT>", base}};
    // An empty paragraph still shows the tags of its end's format, empty.
    const auto writeRun = [&](const Inline& want, std::u32string_view text) {
        const auto sameFont = [&](const Inline& s) {
            return s.font == want.font && s.size == want.size && s.color == want.color &&
                   s.letterSpacing == want.letterSpacing && s.kerning == want.kerning;
        };
        const auto isFont = [](const Level& l) { return l.close == "</FONT>"; };
        const auto closeTop = [&] {
            out += open.back().close;
            open.pop_back();
        };
        // Finds the innermost open FONT, which decides whether the run's font fields already hold.
        std::size_t innermost = open.size() - 1;
        while (!isFont(open[innermost])) --innermost;
        if (!sameFont(open[innermost].state)) {
            // Links and flags sit inside the innermost FONT: they close before
            // the run goes back out to an open FONT of its fields or into a new one.
            std::size_t back = innermost;
            while (back > 0 && !(isFont(open[back]) && sameFont(open[back].state))) --back;
            // The search ran outward for an open FONT with the run's fields. Example: with [FONT
            // Arial, FONT Times, B] open and a run wanting Arial, back reaches index 0, and B and
            // the Times FONT close. With no match, tags close down to the innermost FONT, and a
            // new FONT writes only the fields that differ from it.
            const bool found = isFont(open[back]) && sameFont(open[back].state);
            while (open.size() > (found ? back + 1 : innermost + 1)) closeTop();
            if (!found) {
                const Inline outer = open.back().state;
                out += "<FONT" + fontAttributes(outer, want, false) + ">";
                Inline inside = outer;
                inside.font = want.font, inside.size = want.size, inside.color = want.color;
                inside.letterSpacing = want.letterSpacing, inside.kerning = want.kerning;
                open.push_back({"</FONT>", inside});
            }
        }
        // Flags and links turn off only by closing the tags that turned them on.
        const auto conflicts = [&](const Inline& s) {
            return (s.bold && !want.bold) || (s.italic && !want.italic) || (s.underline && !want.underline) ||
                   (!s.url.empty() && (s.url != want.url || s.target != want.target));
        };
        while (open.size() > 1 && !isFont(open.back()) && conflicts(open.back().state)) closeTop();
        Inline now = open.back().state;
        // A link opens when the run has one and the open one differs in URL or target; one the run
        // lacks was already closed as a conflict.
        if (!want.url.empty() && (now.url != want.url || now.target != want.target)) {
            out += "<A HREF=\"" + want.url + "\" TARGET=\"" + want.target + "\">";
            now.url = want.url, now.target = want.target;
            open.push_back({"</A>", now});
        }
        // Flags open in the fixed order B, I, U, each pushed with the state including it, so a
        // later conflict check sees every flag that is on.
        const auto flag = [&](bool Inline::*field, const char* name) {
            if (want.*field && !(now.*field)) {
                out += std::string("<") + name + ">";
                now.*field = true;
                open.push_back({std::string("</") + name + ">", now});
            }
        };
        flag(&Inline::bold, "B");
        flag(&Inline::italic, "I");
        flag(&Inline::underline, "U");
        out += escaped(text, utf8);
    };
    // An empty paragraph writes no characters, but still opens the tags of its format.
    if (span.begin == span.end) writeRun(first, {});
    for (std::size_t i = span.begin; i < span.end;) {
        // A run is the longest stretch of equal TextFormats. Neighbouring runs can still map to
        // the same Inline, and writeRun then reuses the open tags.
        std::size_t next = i + 1;
        while (next < span.end && rich.formatAt(next) == rich.formatAt(i)) ++next;
        writeRun(inlineOf(rich.formatAt(i)), std::u32string_view(rich.text()).substr(i, next - i));
        i = next;
    }
    // Closes every tag still open, innermost first, ending with the outer FONT.
    while (!open.empty()) {
        out += open.back().close;
        open.pop_back();
    }
    out += bullet ? "</LI>" : "</P>";
    if (!textFormat.empty()) out += "</TEXTFORMAT>";
}

// ---------------------------------------------------------------- reading markup

struct Tag {
    std::string name;  // lower case, without '/'
    bool closing = false;
    std::vector<std::pair<std::string, std::string>> attributes;  // names in lower case

    std::optional<std::string> attribute(std::string_view name) const {
        for (const auto& [key, value] : attributes)
            if (key == name) return value;
        return std::nullopt;
    }
};

// Reads an optional '/', the tag name, then attributes. A stray '/' is skipped. An attribute
// without '=' gets an empty value. An unquoted value runs to the next whitespace, and a quoted one
// without its closing quote runs to the end of the tag.
Tag parseTag(std::string_view body) {
    Tag tag;
    std::size_t i = 0;
    const auto space = [&] {
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    };
    space();
    if (i < body.size() && body[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const auto word = [&] {
        const std::size_t start = i;
        while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i])) && body[i] != '=' &&
               body[i] != '/')
            ++i;
        return lower(body.substr(start, i - start));
    };
    tag.name = word();
    while (i < body.size()) {
        space();
        if (i < body.size() && body[i] == '/') {
            ++i;
            continue;
        }
        std::string key = word();
        // A character that cannot start a name, such as an '=' with no name before it, is skipped.
        if (key.empty()) {
            ++i;
            continue;
        }
        space();
        std::string value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            space();
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                const char quote = body[i++];
                const std::size_t end = std::min(body.find(quote, i), body.size());
                value = std::string(body.substr(i, end - i));
                // This may step past the end when the closing quote is missing, which ends the
                // loop.
                i = end + 1;
            } else {
                const std::size_t start = i;
                while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
                value = std::string(body.substr(start, i - start));
            }
        }
        tag.attributes.emplace_back(std::move(key), std::move(value));
    }
    return tag;
}

// Only the six named entities are decoded; any other '&' sequence stays literal. The bytes between
// entities go through decodeText in the requested encoding.
std::u32string decodeEntities(std::string_view text, bool utf8) {
    static const std::pair<std::string_view, char32_t> kEntities[] = {
        {"&lt;", U'<'}, {"&gt;", U'>'}, {"&amp;", U'&'}, {"&quot;", U'"'}, {"&apos;", U'\''}, {"&nbsp;", U'\u00A0'}};
    std::u32string out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') continue;
        for (const auto& [name, character] : kEntities)
            if (text.substr(i, name.size()) == name) {
                out += decodeText(text.substr(start, i - start), utf8);
                out += character;
                // Steps past the rest of the entity; start then points just after its ';'.
                i += name.size() - 1;
                start = i + 1;
                break;
            }
    }
    out += decodeText(text.substr(start), utf8);
    return out;
}

// The leading number is parsed with strtod and cut toward zero: "12.9" gives 12 and "-3.5" gives
// -3. It is nullopt when the attribute is absent or does not start with a number.
std::optional<double> wholeAttribute(const Tag& tag, std::string_view name) {
    const auto value = tag.attribute(name);
    if (!value) return std::nullopt;
    char* end = nullptr;
    const double n = std::strtod(value->c_str(), &end);
    if (end == value->c_str()) return std::nullopt;
    return std::trunc(n);
}

}  // namespace

void TextFormat::apply(const TextFormat& other) {
    eachField(*this, other, true, true, [](auto& a, const auto& b) { replaceIfSet(a, b); });
}

void TextFormat::keepCommon(const TextFormat& other) {
    eachField(*this, other, true, true, [](auto& a, const auto& b) { unsetIfDifferent(a, b); });
}

// Copies the character fields into an otherwise unset format, so applying the result leaves
// paragraph fields untouched; paragraphPart does the reverse.
TextFormat TextFormat::characterPart() const {
    TextFormat out;
    eachField(out, *this, true, false, [](auto& a, const auto& b) { a = b; });
    return out;
}

TextFormat TextFormat::paragraphPart() const {
    TextFormat out;
    eachField(out, *this, false, true, [](auto& a, const auto& b) { a = b; });
    return out;
}

// Every field is set, so a format derived from this one has no gaps for inlineOf to fill.
TextFormat defaultTextFormat() {
    TextFormat f;
    f.font = "Times New Roman";
    f.size = 12;
    f.color = 0;
    f.bold = f.italic = f.underline = f.bullet = f.kerning = false;
    f.url = f.target = "";
    f.align = format::TextAlign::Left;
    f.leftMargin = f.rightMargin = f.indent = f.leading = f.blockIndent = f.letterSpacing = 0;
    f.tabStops = std::vector<double>{};
    return f;
}

// The range is clamped to the text, and every inserted character gets format. This keeps formats_
// exactly as long as text_.
void RichText::replace(std::size_t begin, std::size_t end, std::u32string_view text, const TextFormat& format) {
    end = std::min(end, text_.size());
    begin = std::min(begin, end);
    std::u32string normal;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The '\r' of a "\r\n" pair is dropped and its '\n' becomes '\r', so "a\r\nb\nc" is stored
        // as "a\rb\rc".
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') continue;
        normal.push_back(text[i] == U'\n' ? U'\r' : text[i]);
    }
    text_.replace(begin, end - begin, normal);
    formats_.erase(formats_.begin() + std::ptrdiff_t(begin), formats_.begin() + std::ptrdiff_t(end));
    formats_.insert(formats_.begin() + std::ptrdiff_t(begin), normal.size(), format);
}

// Spans exclude their '\r'. A closing '\r' adds no empty last paragraph, while empty text still
// gives one empty span: "ab\rc" gives {0,2} and {3,4}, and "ab\r" gives only {0,2}.
std::vector<RichText::Span> RichText::paragraphs() const {
    std::vector<Span> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text_.size(); ++i)
        if (isParagraphEnd(text_[i])) {
            out.push_back({start, i});
            start = i + 1;
        }
    if (start < text_.size() || out.empty()) out.push_back({start, text_.size()});
    return out;
}

// Character fields change only on [begin, end), and an empty range changes nothing. Paragraph
// fields spread to the whole paragraphs touched, their ends included.
void RichText::setFormat(std::size_t begin, std::size_t end, const TextFormat& format) {
    end = std::min(end, text_.size());
    begin = std::min(begin, end);
    const TextFormat characters = format.characterPart();
    for (std::size_t i = begin; i < end; ++i) formats_[i].apply(characters);
    if (begin == end) return;
    const TextFormat paragraph = format.paragraphPart();
    // Walks begin back to the first character of its paragraph.
    for (std::size_t first = begin; first > 0 && !isParagraphEnd(text_[first - 1]); --first) begin = first - 1;
    // Through the last paragraph's own end.
    while (end < text_.size() && !isParagraphEnd(text_[end - 1])) ++end;
    // Example: in "ab\rcd", setFormat(1, 2) widens to [0, 3), which includes the '\r'. A range
    // already ending just after a '\r' is not extended.
    for (std::size_t i = begin; i < end; ++i) formats_[i].apply(paragraph);
}

TextFormat RichText::formatOf(std::size_t begin, std::size_t end) const {
    end = std::min(end, text_.size());
    // An empty range yields a format with every field unset.
    if (begin >= end) return {};
    TextFormat common = formats_[begin];
    for (std::size_t i = begin + 1; i < end; ++i) common.keepCommon(formats_[i]);
    return common;
}

std::string RichText::html(bool utf8) const {
    std::string out;
    // Empty text writes no markup at all, not even an empty paragraph.
    if (text_.empty()) return out;
    for (const Span& span : paragraphs()) {
        // An empty paragraph takes its format from its own end.
        const std::size_t at = std::min(span.begin, text_.size() - 1);
        writeParagraph(out, *this, span, formats_[at], utf8);
    }
    return out;
}

// Rebuilds the text from scratch. base supplies defaults for every field the markup leaves unset.
// Before version 8, whitespace-only runs between tags are dropped and KERNING is ignored. The
// stack's bottom entry is never popped, so closing tags with no opening match are ignored.
void RichText::setHtml(std::string_view markup, const TextFormat& base, bool multiline, bool utf8, int version) {
    const bool older = version < 8;
    text_.clear();
    formats_.clear();
    // Open tags with the character format inside them and the paragraph
    // format from before them, which closing a TEXTFORMAT brings back.
    struct Open {
        std::string name;
        TextFormat inside, paragraphBefore;
    };
    // Only the markup's own tags make text bold, italic or underlined.
    TextFormat outer = base;
    outer.bold = outer.italic = outer.underline = false;
    TextFormat paragraph = base.paragraphPart();
    std::vector<Open> stack{{"", outer, paragraph}};
    // The innermost open tag's character format, with the paragraph fields now in force.
    const auto current = [&] {
        TextFormat f = stack.back().inside;
        f.apply(paragraph);
        return f;
    };
    // A paragraph's end takes the format of the character before it.
    const auto endLine = [&] {
        // A single-line field inserts no breaks, so its paragraphs run together.
        if (!multiline) return;
        // The end takes the format of the character before it, or the current format when there is
        // none or it is itself an end. Either way it gets the current paragraph fields.
        TextFormat f = !text_.empty() && !isParagraphEnd(text_.back()) ? formats_.back() : current();
        f.apply(paragraph);
        replace(text_.size(), text_.size(), U"\r", f);
    };
    const auto pop = [&](const std::string& name) {
        // Closes the nearest open tag with that name and every tag opened after it. Only a
        // TEXTFORMAT restores the paragraph fields from before it, so a P's alignment stays in
        // force after </P>.
        for (std::size_t n = stack.size(); n > 1; --n)
            if (stack[n - 1].name == name) {
                if (name == "textformat") paragraph = stack[n - 1].paragraphBefore;
                stack.resize(n - 1);
                return;
            }
    };
    for (std::size_t i = 0; i < markup.size();) {
        if (markup[i] != '<') {
            const std::size_t next = std::min(markup.find('<', i), markup.size());
            const std::string_view run = markup.substr(i, next - i);
            // Only runs made entirely of spaces, tabs, CR and LF are dropped; text with any other
            // character keeps its whitespace.
            if (older && run.find_first_not_of(" \t\r\n") == std::string_view::npos) {
                i = next;
                continue;
            }
            std::u32string text = decodeEntities(run, utf8);
            replace(text_.size(), text_.size(), text, current());
            i = next;
            continue;
        }
        const std::size_t close = markup.find('>', i);
        // A '<' with no '>' after it ends parsing, and the rest of the markup is dropped.
        if (close == std::string_view::npos) break;
        const Tag tag = parseTag(markup.substr(i + 1, close - i - 1));
        i = close + 1;
        if (tag.name == "br") {
            endLine();
            continue;
        }
        if (tag.closing) {
            // Closing P or LI ends the line before the pop; closing LI also turns bullets off for
            // what follows.
            if (tag.name == "p" || tag.name == "li") endLine();
            if (tag.name == "li") paragraph.bullet = false;
            pop(tag.name);
            continue;
        }
        // Copies taken before the tag changes anything: inside becomes the new tag's character
        // format, and paragraphBefore is restored when a TEXTFORMAT closes.
        TextFormat inside = stack.back().inside;
        const TextFormat paragraphBefore = paragraph;
        if (tag.name == "p" || tag.name == "li") {
            if (tag.name == "li") paragraph.bullet = true;
            if (const auto align = tag.attribute("align")) {
                const std::string a = lower(*align);
                if (a == "left") paragraph.align = format::TextAlign::Left;
                if (a == "right") paragraph.align = format::TextAlign::Right;
                if (a == "center") paragraph.align = format::TextAlign::Center;
                if (a == "justify") paragraph.align = format::TextAlign::Justify;
            }
        } else if (tag.name == "b") {
            inside.bold = true;
        } else if (tag.name == "i") {
            inside.italic = true;
        } else if (tag.name == "u") {
            inside.underline = true;
        } else if (tag.name == "a") {
            inside.url = tag.attribute("href").value_or("");
            inside.target = tag.attribute("target").value_or("");
        } else if (tag.name == "font") {
            if (const auto face = tag.attribute("face")) inside.font = *face;
            // With the current size 12, SIZE="+2" gives 14, "-2" gives 10 (strtod reads the sign)
            // and "20" gives 20. An empty SIZE is ignored.
            if (const auto size = tag.attribute("size"); size && !size->empty()) {
                const double n = wholeAttribute(tag, "size").value_or(inside.size.value_or(12));
                const bool relative = (*size)[0] == '+' || (*size)[0] == '-';
                inside.size = relative ? inside.size.value_or(12) + n : n;
            }
            // Colour changes only when htmlColour parses the value.
            if (const auto colour = tag.attribute("color"))
                if (const auto value = htmlColour(*colour)) inside.color = *value;
            if (const auto spacing = tag.attribute("letterspacing")) inside.letterSpacing = std::atof(spacing->c_str());
            if (const auto kerning = tag.attribute("kerning"); kerning && !older) inside.kerning = std::atoi(kerning->c_str()) != 0;
        } else if (tag.name == "textformat") {
            if (auto v = wholeAttribute(tag, "leftmargin")) paragraph.leftMargin = v;
            if (auto v = wholeAttribute(tag, "rightmargin")) paragraph.rightMargin = v;
            if (auto v = wholeAttribute(tag, "indent")) paragraph.indent = v;
            if (auto v = wholeAttribute(tag, "blockindent")) paragraph.blockIndent = v;
            if (auto v = wholeAttribute(tag, "leading")) paragraph.leading = v;
            // Comma-separated, each stop cut toward zero: "10.5,20" gives {10, 20}.
            if (const auto stops = tag.attribute("tabstops")) {
                std::vector<double> list;
                for (std::size_t at = 0; at < stops->size();) {
                    const std::size_t comma = std::min(stops->find(',', at), stops->size());
                    list.push_back(std::trunc(std::atof(stops->substr(at, comma - at).c_str())));
                    at = comma + 1;
                }
                paragraph.tabStops = list;
            }
        } else {
            // Unknown tags are not pushed, so their closing tags find nothing to pop.
            continue;  // unknown tags are dropped, their text kept
        }
        // P and LI are pushed as well, so closing them also pops any tags opened inside.
        stack.push_back({tag.name, inside, paragraphBefore});
    }
}

// Without UTF-8, each character becomes one byte, and code points above 0xFF become '?'. With
// UTF-8, a character takes one to four bytes: U+00E9 gives C3 A9.
std::string encodeText(std::u32string_view text, bool utf8) {
    std::string out;
    for (char32_t c : text) {
        if (!utf8 || c < 0x80) {
            out.push_back(char(c < 0x100 ? c : '?'));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Needs a leading '#', skips whitespace after it, then reads hex digits up to the first other
// character. The 24-bit mask keeps the last six digits, so "#12345678" gives 0x345678, and "#F80"
// gives 0x000F80 with no shorthand expansion. nullopt when no digit follows.
std::optional<std::uint32_t> htmlColour(std::string_view value) {
    if (value.empty() || value[0] != '#') return std::nullopt;
    std::size_t i = 1;
    while (i < value.size() && std::isspace(static_cast<unsigned char>(value[i]))) ++i;
    std::uint32_t colour = 0;
    bool any = false;
    for (; i < value.size() && std::isxdigit(static_cast<unsigned char>(value[i])); ++i) {
        const char c = char(std::tolower(static_cast<unsigned char>(value[i])));
        colour = (colour << 4 | std::uint32_t(c <= '9' ? c - '0' : c - 'a' + 10)) & 0xFFFFFF;
        any = true;
    }
    return any ? std::optional<std::uint32_t>(colour) : std::nullopt;
}

}  // namespace player::display
