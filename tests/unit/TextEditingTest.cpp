// What typing does to an input field's text, without a window: the caret's
// moves, restrict and maxChars, and the ranges typing and erasing replace.
// A text is written with '|' for the caret and, where there is a selection,
// '[' for its anchor.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "player/display/TextEditing.h"

namespace {

using player::display::Change;
using player::display::CharacterFilter;
using player::display::EditRules;
using player::display::Move;
using player::display::TextSelection;

// Maps each byte to the code point of the same value, so the tests' ASCII strings pass through
// unchanged.
std::u32string Wide(std::string_view s) {
    std::u32string out;
    for (unsigned char c : s) out += char32_t(c);
    return out;
}

// Only for failure messages: a carriage return shows as '\n' and anything beyond ASCII as '?'.
std::string Narrow(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) out += c == U'\r' ? '\n' : c < 0x80 ? char(c) : '?';
    return out;
}

// "ab|c" into the text and its selection.
std::pair<std::u32string, TextSelection> Read(std::string_view marked) {
    // '|' puts the caret and '[' the anchor at the length of the text so far, and '\n' is stored
    // as '\r', a field's paragraph end. For example, "a[bc|d" gives text "abcd", anchor 1 and
    // caret 3.
    std::u32string text;
    TextSelection s;
    bool anchored = false;
    for (char c : marked) {
        if (c == '|') s.caret = text.size();
        else if (c == '[') s.anchor = text.size(), anchored = true;
        else text += char32_t(c == '\n' ? '\r' : (unsigned char)c);
    }
    // With no '[' the anchor sits on the caret: an empty selection.
    if (!anchored) s.anchor = s.caret;
    return {text, s};
}

// Reverses Read. Positions run to size() inclusive so a marker at the very end is written, and '['
// appears only for a non-empty selection.
std::string Write(const std::u32string& text, const TextSelection& s) {
    std::string out;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == s.anchor && !s.empty()) out += '[';
        if (i == s.caret) out += '|';
        if (i < text.size()) out += text[i] == U'\r' ? '\n' : char(text[i]);
    }
    return out;
}

// extend moves the caret with Shift held, so the anchor stays and the selection grows.
struct MoveCase {
    const char* before;
    Move move;
    bool extend;
    const char* after;
};

// Lets gtest name a failing case by its marked texts instead of raw bytes.
void PrintTo(const MoveCase& c, std::ostream* out) { *out << '"' << c.before << "\" -> \"" << c.after << '"'; }

class CaretMoves : public ::testing::TestWithParam<MoveCase> {};

// moveCaret changes only the selection; the text stays as it is.
TEST_P(CaretMoves, LandWhereAWindowsFieldPutsThem) {
    auto [text, s] = Read(GetParam().before);
    player::display::moveCaret(s, text, GetParam().move, GetParam().extend);
    EXPECT_EQ(Write(text, s), GetParam().after);
}

// The empty prefix leaves the instances unprefixed. Up from column 5 of "three" lands at the end
// of the three-letter "one", while Down from column 2 keeps column 2. Down on the last line stays
// put, and Up on the first line goes to its start. WordRight stops after a word's end before
// punctuation, then at the next word's start.
INSTANTIATE_TEST_SUITE_P(
    , CaretMoves,
    ::testing::Values(MoveCase{"ab|c", Move::Left, false, "a|bc"}, MoveCase{"|abc", Move::Left, false, "|abc"},
                      MoveCase{"abc|", Move::Right, false, "abc|"}, MoveCase{"ab|c", Move::Right, true, "ab[c|"},
                      // Without Shift a selection collapses onto the side the arrow points to.
                      MoveCase{"a[bc|d", Move::Left, false, "a|bcd"}, MoveCase{"a|bc[d", Move::Right, false, "abc|d"},
                      MoveCase{"a[bc|d", Move::Left, true, "a[b|cd"},
                      // Words: to the start of this or the previous word, to the start of the next.
                      MoveCase{"hello wor|ld", Move::WordLeft, false, "hello |world"},
                      MoveCase{"hello |world", Move::WordLeft, false, "|hello world"},
                      MoveCase{"he|llo, world", Move::WordRight, false, "hello|, world"},
                      MoveCase{"hello|, world", Move::WordRight, false, "hello, |world"},
                      MoveCase{"|hello world", Move::WordRight, true, "[hello |world"},
                      MoveCase{"one\ntw|o", Move::WordLeft, false, "one\n|two"},
                      MoveCase{"one|\ntwo", Move::WordRight, false, "one\n|two"},
                      // Lines are paragraphs; Up and Down keep the column where they can.
                      MoveCase{"one\ntw|o\nthree", Move::LineStart, false, "one\n|two\nthree"},
                      MoveCase{"one\nt|wo\nthree", Move::LineEnd, true, "one\nt[wo|\nthree"},
                      MoveCase{"one\nthree|\nx", Move::Up, false, "one|\nthree\nx"},
                      MoveCase{"on|e\nthree", Move::Down, false, "one\nth|ree"},
                      MoveCase{"one\nthree|", Move::Down, false, "one\nthree|"},
                      MoveCase{"o|ne", Move::Up, false, "|one"}, MoveCase{"ab|c\nd", Move::End, true, "ab[c\nd|"},
                      MoveCase{"ab|c", Move::Start, false, "|abc"}));

// restrict is the field's pattern; each character of allowed must pass it and each of refused must
// not.
struct FilterCase {
    const char* restrict;
    const char* allowed;
    const char* refused;
};

void PrintTo(const FilterCase& c, std::ostream* out) { *out << "restrict \"" << c.restrict << '"'; }

class RestrictTable : public ::testing::TestWithParam<FilterCase> {};

// Each character is tested on its own, so "0-9" in allowed means the characters '0', '-' and '9'.
TEST_P(RestrictTable, LetsThroughWhatItNames) {
    const CharacterFilter filter(Wide(GetParam().restrict));
    for (char c : std::string(GetParam().allowed)) EXPECT_TRUE(filter.allows(char32_t(c))) << "refused " << c;
    for (char c : std::string(GetParam().refused)) EXPECT_FALSE(filter.allows(char32_t(c))) << "let through " << c;
}

// '-' makes a range, even a reversed one ("z-a" lets a, m and z through), and '^' excludes what
// follows it. A backslash makes '-', '^' or '\' literal, and '-' at either end is literal. An
// empty pattern lets nothing through.
INSTANTIATE_TEST_SUITE_P(, RestrictTable,
                         ::testing::Values(FilterCase{"A-Z 0-9", "AMZ 059", "amz-.!"},
                                           FilterCase{"^0-9", "aZ -!", "0589"},
                                           FilterCase{"a-z^aeiou", "bcdxyz", "aeiouB1"},
                                           FilterCase{"\\-\\^\\\\", "-^\\", "az0"},
                                           FilterCase{"-a", "-a", "b_"}, FilterCase{"a-", "-a", "b_"},
                                           FilterCase{"z-a", "amz", "A_"}, FilterCase{"", "", "aZ0 -"},
                                           FilterCase{"0-9\\-", "0-9", "a+"}));

// A default filter lets anything through, here U+0151. The lambda swaps ASCII case both ways, and
// unary + turns it into a function pointer. admit returns the character if it passes, its other
// case if only that passes (q to Q), and nullopt if neither passes or no case function is given.
TEST(Restrict, AbsentLetsEverythingThroughAndALetterMayTakeItsOtherCase) {
    EXPECT_TRUE(CharacterFilter().allows(U'\x151'));
    const auto upper = [](char32_t c) -> char32_t { return c >= U'a' && c <= U'z' ? c - 32 : c >= U'A' && c <= U'Z' ? c + 32 : c; };
    const CharacterFilter filter(U"A-Z");
    EXPECT_EQ(filter.admit(U'q', +upper), U'Q');
    EXPECT_EQ(filter.admit(U'Q', +upper), U'Q');
    EXPECT_EQ(filter.admit(U'1', +upper), std::nullopt);
    EXPECT_EQ(filter.admit(U'q', nullptr), std::nullopt);
}

// In every case here that succeeds with maxChars 0, the text grows without any cap.
struct TypeCase {
    const char* before;
    const char* typed;
    bool multiline;
    std::size_t maxChars;
    const char* restrict;  // nullptr: none
    const char* after;     // nullptr: nothing changes
};

void PrintTo(const TypeCase& c, std::ostream* out) { *out << '"' << c.before << "\" + \"" << c.typed << '"'; }

class Typing : public ::testing::TestWithParam<TypeCase> {};

// typeOver only returns the change. The test applies it by replacing [begin, end) with its text
// and takes the selection that follows from afterChange.
TEST_P(Typing, ReplacesTheSelectionWithWhatTheFieldAllows) {
    const TypeCase& c = GetParam();
    auto [text, s] = Read(c.before);
    EditRules rules;
    rules.multiline = c.multiline;
    rules.maxChars = c.maxChars;
    if (c.restrict) rules.filter = CharacterFilter(Wide(c.restrict));
    const std::optional<Change> change = player::display::typeOver(s, text, Wide(c.typed), rules);
    if (!c.after) {
        // gtest builds this message only when the expectation fails, so change holds a value
        // whenever change->text is read.
        EXPECT_FALSE(change) << "changed to " << Narrow(change->text);
        return;
    }
    ASSERT_TRUE(change);
    text.replace(change->begin, change->end - change->begin, change->text);
    EXPECT_EQ(Write(text, player::display::afterChange(*change)), c.after);
}

// "ab" plus "cdef" under maxChars 4 keeps "cd": 2 + 2. Over a three-character selection, "xyz"
// fits under maxChars 3 because the selection goes first. Restrict "0-9" turns "1a2b" into "12".
// When nothing typed survives, as with "\r" in a single line, "\t", or "!" under 0-9, there is no
// change, and the selection stays.
INSTANTIATE_TEST_SUITE_P(
    , Typing,
    ::testing::Values(TypeCase{"ab|", "c", false, 0, nullptr, "abc|"}, TypeCase{"a|c", "b", false, 0, nullptr, "ab|c"},
                      TypeCase{"a[bc|d", "X", false, 0, nullptr, "aX|d"},
                      // A single-line field drops line ends; a multiline one keeps them as one.
                      TypeCase{"a|", "b\r\nc", false, 0, nullptr, "abc|"},
                      TypeCase{"a|", "b\r\nc", true, 0, nullptr, "ab\nc|"},
                      TypeCase{"a|", "\r", false, 0, nullptr, nullptr}, TypeCase{"a|", "\t", true, 0, nullptr, nullptr},
                      // maxChars counts what stays after the selection goes.
                      TypeCase{"abc|", "d", false, 3, nullptr, nullptr},
                      TypeCase{"ab|", "cdef", false, 4, nullptr, "abcd|"},
                      TypeCase{"[abc|", "xyz", false, 3, nullptr, "xyz|"},
                      TypeCase{"ab|", "1a2b", false, 0, "0-9", "ab12|"},
                      TypeCase{"[ab|", "!", false, 0, "0-9", nullptr},
                      // Pasting nothing over a selection clears it, as typing it away would.
                      TypeCase{"a[bc|", "", false, 0, nullptr, "a|"}));

// forward erases as Delete does, otherwise as Backspace; word erases a word at a time.
struct EraseCase {
    const char* before;
    bool forward, word;
    const char* after;  // nullptr: nothing goes
};

void PrintTo(const EraseCase& c, std::ostream* out) { *out << '"' << c.before << '"'; }

class Erasing : public ::testing::TestWithParam<EraseCase> {};

TEST_P(Erasing, TakesTheSelectionOrWhatIsNextToTheCaret) {
    const EraseCase& c = GetParam();
    auto [text, s] = Read(c.before);
    const std::optional<Change> change = player::display::erase(s, text, c.forward, c.word);
    if (!c.after) {
        EXPECT_FALSE(change);
        return;
    }
    ASSERT_TRUE(change);
    text.replace(change->begin, change->end - change->begin, change->text);
    EXPECT_EQ(Write(text, player::display::afterChange(*change)), c.after);
}

// At an edge with nothing to erase there is no change, and with a selection either direction
// removes just it. A word Backspace from the end of "one two" leaves the space, while a word
// Delete from the start takes "one " with its space.
INSTANTIATE_TEST_SUITE_P(, Erasing,
                         ::testing::Values(EraseCase{"ab|c", false, false, "a|c"},
                                           EraseCase{"ab|c", true, false, "ab|"},
                                           EraseCase{"|abc", false, false, nullptr},
                                           EraseCase{"abc|", true, false, nullptr},
                                           EraseCase{"a[bc|d", false, false, "a|d"},
                                           EraseCase{"a|bc[d", true, false, "a|d"},
                                           EraseCase{"one two|", false, true, "one |"},
                                           EraseCase{"|one two", true, true, "|two"}));

// At the comma, the selection is the comma alone, not the space after it. An index past the end
// takes the last word, and '\r' ends "there".
TEST(WordAt, ADoubleClickTakesTheWordOrTheRunOfOthers) {
    const std::u32string text = Wide("hi, there\ryou");
    const auto word = [&](std::size_t at) { return Write(text, player::display::wordAt(text, at)); };
    EXPECT_EQ(word(0), "[hi|, there\nyou");
    EXPECT_EQ(word(6), "hi, [there|\nyou");
    EXPECT_EQ(word(2), "hi[,| there\nyou");
    EXPECT_EQ(word(99), "hi, there\n[you|");
}

}  // namespace
