#pragma once
// Text as the string built-ins see it: from version 6 on a string's
// characters are UTF-16 code units (an emoji counts two), so indices work on
// that form; before, they are the bytes of the movie's code page.

#include <cstdint>
#include <string>
#include <string_view>

namespace player::script::text {

// Malformed UTF-8 bytes become U+FFFD.
std::u16string toUtf16(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view utf16);

// Simple one-to-one case mapping of the alphabets with case in the basic
// plane (Latin, Greek, Cyrillic, Armenian, Georgian, the full-width forms...).
char16_t toLower(char16_t c);
char16_t toUpper(char16_t c);
std::u16string toLower(std::u16string_view s);
std::u16string toUpper(std::u16string_view s);

}  // namespace player::script::text
