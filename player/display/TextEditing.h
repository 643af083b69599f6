#pragma once
// What typing does to an input field's text, without a window: where the
// caret goes on each key, what a typed string becomes once the field's
// restrict and maxChars have had their say, and which range an edit
// replaces. The field applies each Change to its own text (which keeps a
// format for every character) and the caret follows.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace player::display {

// The characters a field's restrict lets through: ranges ("A-Z"), a '^'
// that switches between letting through and keeping out what follows, and
// '\' to take the next character as it is ("\-", "\^", "\\"). A text that
// starts with '^' lets everything else through.
class CharacterFilter {
public:
    CharacterFilter() = default;  // everything passes
    explicit CharacterFilter(std::u32string_view restrict);

    bool allows(char32_t c) const;
    // c itself, or its other case (swapCase's) when only that is let
    // through; nullopt when neither is.
    std::optional<char32_t> admit(char32_t c, char32_t (*swapCase)(char32_t)) const;

private:
    struct Range {
        char32_t first, last;
        bool allow;
    };
    bool any_ = true;     // no restrict at all
    bool start_ = false;  // what passes before any range says otherwise
    std::vector<Range> ranges_;
};

// What the field allows: one line or several, at most maxChars characters
// (0: no limit), the filter for typed and pasted text, and the case mapping
// the filter may turn a letter with (nullptr: none).
struct EditRules {
    bool multiline = false;
    std::size_t maxChars = 0;
    CharacterFilter filter;
    char32_t (*swapCase)(char32_t) = nullptr;
};

// One replacement of [begin, end) by text.
struct Change {
    std::size_t begin = 0, end = 0;
    std::u32string text;
};

enum class Move { Left, Right, WordLeft, WordRight, LineStart, LineEnd, Up, Down, Start, End };

// The caret and the other end of the selection, as character indices.
struct TextSelection {
    std::size_t anchor = 0, caret = 0;

    std::size_t begin() const { return anchor < caret ? anchor : caret; }
    std::size_t end() const { return anchor < caret ? caret : anchor; }
    bool empty() const { return anchor == caret; }
    // Both ends kept within a text of size characters.
    void clamp(std::size_t size);
    void collapse(std::size_t at) { anchor = caret = at; }
};

// The caret moved through text; extend keeps the anchor (Shift held).
// Without extend, Left and Right first collapse a selection onto its side.
// Line moves go by paragraphs ('\r' ends one), Up and Down keep the column.
void moveCaret(TextSelection& selection, const std::u32string& text, Move move, bool extend);

// The word around index (letters and digits, or a run of anything else),
// as a double-click selects it.
TextSelection wordAt(const std::u32string& text, std::size_t index);

// What typing (or pasting) typed over the selection gives: each character
// through the filter, line ends dropped in a single-line field (and made
// '\r' in a multiline one), cut to what maxChars leaves room for. nullopt
// when nothing would change.
std::optional<Change> typeOver(const TextSelection& selection, const std::u32string& text, std::u32string_view typed,
                               const EditRules& rules);

// Backspace (forward false) or Delete: the selection, or the character (with
// word, the word) before or after the caret. nullopt when nothing goes.
std::optional<Change> erase(const TextSelection& selection, const std::u32string& text, bool forward, bool word);

// Where the caret lands after change was applied.
TextSelection afterChange(const Change& change);

}  // namespace player::display
