/*
 * Maps letter case one UTF-16 unit at a time: ASCII by adding or subtracting 32, other units
 * through mapCase over the lower or upper run table. The string forms map each unit of a copy, so
 * the length is kept.
 */
#include "player/script/builtins/Text.h"

#include <algorithm>

namespace player::script::text {

namespace {

struct CaseRun {
    char16_t first, last;
    std::uint8_t step;
    std::int32_t delta;
};

#include "player/script/builtins/CaseTable.inc"

template <std::size_t N>
char16_t mapCase(const CaseRun (&runs)[N], char16_t c) {
    // The runs are in order of their first code point.
    auto it = std::upper_bound(std::begin(runs), std::end(runs), c, [](char16_t v, const CaseRun& r) { return v < r.first; });
    if (it == std::begin(runs)) return c;
    const CaseRun& run = *(it - 1);
    // Only units up to last and a whole number of steps past first change: with first 10 and step
    // 2, 14 is mapped and 15 stays.
    if (c > run.last || (c - run.first) % run.step != 0) return c;
    return static_cast<char16_t>(c + run.delta);
}

}  // namespace

char16_t toLower(char16_t c) { return c < 0x80 ? (c >= 'A' && c <= 'Z' ? c + 32 : c) : mapCase(kLowerRuns, c); }
char16_t toUpper(char16_t c) { return c < 0x80 ? (c >= 'a' && c <= 'z' ? c - 32 : c) : mapCase(kUpperRuns, c); }

std::u16string toLower(std::u16string_view s) {
    std::u16string out(s);
    for (auto& c : out) c = toLower(c);
    return out;
}

std::u16string toUpper(std::u16string_view s) {
    std::u16string out(s);
    for (auto& c : out) c = toUpper(c);
    return out;
}

}  // namespace player::script::text
