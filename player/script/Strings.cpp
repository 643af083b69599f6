#include "player/script/Strings.h"

#include <cmath>

namespace player::script::strings {

namespace {
// Length of the UTF-8 sequence at s[i], 1 for a stray byte.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    if (i + n > s.size()) return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}
}  // namespace

std::size_t length(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); i += sequenceLength(s, i)) ++count;
    return count;
}

std::uint32_t firstCodePoint(std::string_view s) {
    if (s.empty()) return 0;
    std::size_t n = sequenceLength(s, 0);
    auto b = static_cast<unsigned char>(s[0]);
    if (n == 1) return b;
    std::uint32_t code = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) code = (code << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
    return code;
}

std::string fromCodePoint(std::uint32_t c) {
    std::string out;
    if (c == 0) return out;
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
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::size_t offsetOf(std::string_view s, std::size_t index) {
    std::size_t i = 0;
    for (; i < s.size() && index > 0; --index) i += sequenceLength(s, i);
    return i;
}

std::string extract(std::string_view s, double index, double count, bool characters) {
    std::size_t total = characters ? length(s) : s.size();
    double start = std::isfinite(index) ? std::trunc(index) - 1 : 0;
    if (start < 0) start = 0;
    if (start >= static_cast<double>(total)) return {};
    double n = std::isnan(count) ? 0 : std::trunc(count);
    double left = static_cast<double>(total) - start;
    if (n < 0 || n > left) n = left;
    auto from = static_cast<std::size_t>(start), taken = static_cast<std::size_t>(n);
    if (!characters) return std::string(s.substr(from, taken));
    std::size_t a = offsetOf(s, from);
    std::size_t b = a + offsetOf(s.substr(a), taken);
    return std::string(s.substr(a, b - a));
}

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace player::script::strings
