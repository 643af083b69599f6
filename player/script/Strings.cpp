/*
 * Handles script strings held as UTF-8 but counted and indexed in UTF-16 units. length and extract
 * convert the whole string through utf8::toUtf16. offsetOf steps over whole UTF-8 sequences
 * instead, and fromCodePoint encodes one code point by hand. codePageToUtf8 turns each byte into
 * the code point of the same value.
 */
#include "player/script/Strings.h"

#include "player/text/Utf8.h"

#include <cmath>

namespace player::script::strings {

namespace {
// Length of the UTF-8 sequence at s[i], 1 for a stray byte.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    auto b = static_cast<unsigned char>(s[i]);
    // Classifies the lead byte by its top bits: 110xxxxx gives 2, 1110xxxx 3 and 11110xxx 4, while
    // continuation bytes and 0xF8 and above give 1; for example 0xE2 >> 4 is 14, so 3.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end, or one missing a continuation byte, counts as one byte, so a
    // walk always moves forward.
    if (i + n > s.size()) return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}
}  // namespace

std::size_t length(std::string_view s) { return utf8::toUtf16(s).size(); }

std::uint32_t firstCodePoint(std::string_view s) {
    // Only the first four bytes are converted, which hold the whole first sequence; a first unit
    // that is half a surrogate pair then becomes U+FFFD.
    std::u16string units = utf8::toUtf16(s.substr(0, 4));
    if (units.empty()) return 0;
    // Half of a surrogate pair is no character: the replacement character.
    return units[0] >= 0xD800 && units[0] < 0xE000 ? 0xFFFD : units[0];
}

std::string fromCodePoint(std::uint32_t c) {
    std::string out;
    // Code point 0 gives an empty string rather than a NUL byte.
    if (c == 0) return out;
    // Half of a surrogate pair alone is no character.
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // For example U+1F600 gives F0 9F 98 80.
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::size_t offsetOf(std::string_view s, std::size_t index) {
    std::size_t i = 0;
    // Each step skips one UTF-8 sequence, so a four-byte character counts once here; an index past
    // the end stops at s.size().
    for (; i < s.size() && index > 0; --index) i += sequenceLength(s, i);
    return i;
}

std::string extract(std::string_view s, double index, double count, bool characters) {
    std::size_t total = characters ? length(s) : s.size();
    // Index and count wrap to 32-bit integers, as the reference player reads them.
    auto wrap = [](double v) {
        if (!std::isfinite(v)) return 0.0;
        // For example 4294967297 wraps to 1 and 3000000000 to -1294967296; infinities and NaN
        // become 0.
        double m = std::fmod(std::trunc(v), 4294967296.0);
        if (m < 0) m += 4294967296.0;
        return m >= 2147483648.0 ? m - 4294967296.0 : m;
    };
    index = wrap(index);
    // A NaN count stays NaN so that the count below treats it as 0 and takes nothing.
    if (!std::isnan(count)) count = wrap(count);
    // index counts from 1, so 0 and 1 both start at the first character: extract("hello", 2, 3)
    // starts at 1 and gives "ell".
    double start = index - 1;
    if (start < 0) start = 0;
    if (start >= static_cast<double>(total)) return {};
    double n = std::isnan(count) ? 0 : std::trunc(count);
    double left = static_cast<double>(total) - start;
    // A negative count takes the rest, as does one past the end: extract("hello", 4, 10) gives
    // "lo".
    if (n < 0 || n > left) n = left;
    auto from = static_cast<std::size_t>(start), taken = static_cast<std::size_t>(n);
    if (!characters) return std::string(s.substr(from, taken));
    // By characters, the slice is taken in UTF-16 units and then converted back to UTF-8.
    return utf8::fromUtf16(std::u16string_view(utf8::toUtf16(s)).substr(from, taken));
}

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string codePageToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            // A byte of 0x80 or more becomes the two-byte sequence of the same code point: 0xE9
            // gives C3 A9.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

}  // namespace player::script::strings
