/*
 * Pure editing logic over a u32string and character indices. It classes characters for word moves,
 * finds paragraph bounds at '\r', parses and applies a restrict filter, moves the caret, and
 * computes Change records. typeOver and erase return a Change without touching the text; the
 * caller applies it and then places the caret with afterChange. The only thing modified in place
 * is the selection passed to moveCaret.
 */
#include "player/display/TextEditing.h"

#include <algorithm>

namespace player::display {

namespace {

// '\r' ends a paragraph. typeOver turns every typed line end into it.
constexpr char32_t kParagraphEnd = U'\r';

// What a word move steps over as one: letters and digits (any letter beyond
// ASCII counts), blanks, and the rest.
enum class CharClass { Blank, Word, Other };

CharClass classOf(char32_t c) {
    // The no-break space (0xA0) and the ideographic space (0x3000) count as blanks too.
    if (c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == 0xA0 || c == 0x3000) return CharClass::Blank;
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'_')
        return CharClass::Word;
    // Latin-1's punctuation and signs are not letters; everything above is taken as one.
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return CharClass::Other;
    // From 0xC0 up, every character except the multiplication and division signs counts as a word
    // character.
    return CharClass::Word;
}

// Skips blanks leftward, then the whole run of the class found there. In "ab, cd", caret 6 goes to
// 4; caret 4 skips the space, then the Other run "," ends at 2.
std::size_t wordLeft(const std::u32string& text, std::size_t at) {
    while (at > 0 && classOf(text[at - 1]) == CharClass::Blank) --at;
    if (at == 0) return 0;
    const CharClass kind = classOf(text[at - 1]);
    while (at > 0 && classOf(text[at - 1]) == kind) --at;
    return at;
}

// Skips the run under the caret (unless it is blank), then the blanks after it. In "ab cd", caret
// 0 goes past "ab" to 2, then past the space to 3.
std::size_t wordRight(const std::u32string& text, std::size_t at) {
    if (at < text.size() && classOf(text[at]) != CharClass::Blank) {
        const CharClass kind = classOf(text[at]);
        while (at < text.size() && classOf(text[at]) == kind) ++at;
    }
    while (at < text.size() && classOf(text[at]) == CharClass::Blank) ++at;
    return at;
}

// Stops just after the previous '\r', or at 0.
std::size_t lineStart(const std::u32string& text, std::size_t at) {
    while (at > 0 && text[at - 1] != kParagraphEnd) --at;
    return at;
}

// Stops on the paragraph's '\r' itself, or at the text's end.
std::size_t lineEnd(const std::u32string& text, std::size_t at) {
    while (at < text.size() && text[at] != kParagraphEnd) ++at;
    return at;
}

}  // namespace

// Once a restrict is given, any_ is false. An empty restrict therefore leaves no ranges and start_
// false, and allows rejects every character.
CharacterFilter::CharacterFilter(std::u32string_view restrict) : any_(false) {
    bool allow = true;
    for (std::size_t i = 0; i < restrict.size(); ++i) {
        char32_t c = restrict[i];
        if (c == U'^') {
            // Only a '^' in the first place makes unlisted characters pass. Every '^' flips
            // whether the ranges that follow allow or exclude.
            if (i == 0) start_ = true;
            allow = !allow;
            continue;
        }
        if (c == U'\\') {
            // A backslash at the very end ends parsing.
            if (++i >= restrict.size()) break;
            c = restrict[i];
        }
        char32_t last = c;
        // "a-z": a range; a '-' first or last stands for itself.
        if (i + 2 < restrict.size() && restrict[i + 1] == U'-') {
            i += 2;
            if (restrict[i] == U'\\' && i + 1 < restrict.size()) ++i;
            last = restrict[i];
        }
        // A reversed range such as "z-a" is stored as a to z.
        ranges_.push_back({std::min(c, last), std::max(c, last), allow});
    }
}

bool CharacterFilter::allows(char32_t c) const {
    if (any_) return true;
    // Example: "A-Z^E" gives ranges A–Z allowing and E excluding. 'E' falls in both, the later one
    // decides, and it is rejected; 'F' passes.
    bool passes = start_;
    // The last range that holds the character decides.
    for (const Range& range : ranges_)
        if (c >= range.first && c <= range.last) passes = range.allow;
    return passes;
}

// Example: with restrict "A-Z" and a case mapping, typed 'a' is rejected but its swapped 'A'
// passes and is returned.
std::optional<char32_t> CharacterFilter::admit(char32_t c, char32_t (*swapCase)(char32_t)) const {
    if (allows(c)) return c;
    if (swapCase) {
        const char32_t other = swapCase(c);
        if (other != c && allows(other)) return other;
    }
    return std::nullopt;
}

void TextSelection::clamp(std::size_t size) {
    anchor = std::min(anchor, size);
    caret = std::min(caret, size);
}

void moveCaret(TextSelection& s, const std::u32string& text, Move move, bool extend) {
    // Indices left over from a longer text are clamped first, so no move reads past the end.
    s.clamp(text.size());
    std::size_t at = s.caret;
    switch (move) {
    case Move::Left:
        if (!extend && !s.empty()) at = s.begin();
        else if (at > 0) --at;
        break;
    case Move::Right:
        if (!extend && !s.empty()) at = s.end();
        else if (at < text.size()) ++at;
        break;
    case Move::WordLeft: at = wordLeft(text, at); break;
    case Move::WordRight: at = wordRight(text, at); break;
    case Move::LineStart: at = lineStart(text, at); break;
    case Move::LineEnd: at = lineEnd(text, at); break;
    case Move::Start: at = 0; break;
    case Move::End: at = text.size(); break;
    case Move::Up:
    case Move::Down: {
        // column is the caret's offset from its paragraph's start. Up and Down try to keep it.
        const std::size_t start = lineStart(text, at), column = at - start;
        if (move == Move::Up) {
            if (start == 0) {
                at = 0;
                break;
            }
            const std::size_t previous = lineStart(text, start - 1);
            // The column is capped at the previous paragraph's '\r'. In "abc\rde" with the caret
            // at 6, start 4, column 2, previous 0, and min(2, 3) gives 2.
            at = std::min(previous + column, start - 1);
        } else {
            const std::size_t end = lineEnd(text, at);
            if (end == text.size()) {
                at = end;
                break;
            }
            // In "ab\rcdef" with the caret at 1, end 2, and min(2+1+1, 7) gives 4, under the
            // column in the next paragraph.
            at = std::min(end + 1 + column, lineEnd(text, end + 1));
        }
        break;
    }
    }
    s.caret = at;
    // Without extend the selection collapses onto the new caret; with it the anchor stays.
    if (!extend) s.anchor = at;
}

TextSelection wordAt(const std::u32string& text, std::size_t index) {
    if (text.empty()) return {};
    // An index at or past the end is taken as the last character, so a click after the text
    // selects its last run.
    index = std::min(index, text.size() - 1);
    const CharClass kind = classOf(text[index]);
    std::size_t begin = index, end = index;
    while (begin > 0 && classOf(text[begin - 1]) == kind && text[begin - 1] != kParagraphEnd) --begin;
    while (end < text.size() && classOf(text[end]) == kind && text[end] != kParagraphEnd) ++end;
    // The forward scan never passes a '\r', so when index sits on one, end stays at index. If
    // begin also stayed there, the selection is widened to that one character.
    if (end == begin) ++end;  // a paragraph's end alone
    return {begin, end};
}

std::optional<Change> typeOver(const TextSelection& selection, const std::u32string& text, std::u32string_view typed,
                               const EditRules& rules) {
    TextSelection s = selection;
    s.clamp(text.size());
    std::u32string kept;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        char32_t c = typed[i];
        if (c == U'\r' || c == U'\n') {
            // CR followed by LF is taken as a single line end.
            if (c == U'\r' && i + 1 < typed.size() && typed[i + 1] == U'\n') ++i;
            // A single-line field drops line ends rather than putting anything in their place.
            if (!rules.multiline) continue;
            kept += kParagraphEnd;
            continue;
        }
        // Control characters (a tab among them) are never typed into a field.
        if (c < 0x20 || c == 0x7F) continue;
        // admit may return the other case of c, and that is what is kept.
        if (const auto admitted = rules.filter.admit(c, rules.swapCase)) kept += *admitted;
    }
    if (rules.maxChars) {
        // remaining counts the characters outside the selection, which the edit keeps. With
        // maxChars 10, 8 characters and 2 selected, remaining is 6 and room is 4.
        const std::size_t remaining = text.size() - (s.end() - s.begin());
        const std::size_t room = rules.maxChars > remaining ? rules.maxChars - remaining : 0;
        if (kept.size() > room) kept.resize(room);
    }
    // Nothing to insert and nothing selected: there is no edit.
    if (kept.empty() && s.empty()) return std::nullopt;
    // Typing that leaves the selection as it was changes nothing.
    if (kept.empty() && !typed.empty()) return std::nullopt;
    return Change{s.begin(), s.end(), std::move(kept)};
}

// With a selection, either key removes exactly the selection. Otherwise one character or one word
// on the chosen side goes, and Backspace at 0 or Delete at the end yields nothing.
std::optional<Change> erase(const TextSelection& selection, const std::u32string& text, bool forward, bool word) {
    TextSelection s = selection;
    s.clamp(text.size());
    if (!s.empty()) return Change{s.begin(), s.end(), {}};
    std::size_t from = s.caret, to = s.caret;
    if (forward) to = word ? wordRight(text, to) : std::min(to + 1, text.size());
    else from = word ? wordLeft(text, from) : (from > 0 ? from - 1 : 0);
    if (from == to) return std::nullopt;
    return Change{from, to, {}};
}

TextSelection afterChange(const Change& change) {
    // The caret lands after the inserted text: Change{3, 5, "xy"} gives 3 + 2, so 5.
    const std::size_t at = change.begin + change.text.size();
    return {at, at};
}

}  // namespace player::display
