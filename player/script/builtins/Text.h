#pragma once
// Letter case as the string built-ins and case-insensitive sorts map it,
// on UTF-16 units (the form in which version 6 and later count characters).

#include <string>
#include <string_view>

namespace player::script::text {

// Simple one-to-one case mapping of the alphabets with case in the basic
// plane (Latin, Greek, Cyrillic, Armenian, Georgian, the full-width forms...).
char16_t toLower(char16_t c);
char16_t toUpper(char16_t c);
std::u16string toLower(std::u16string_view s);
std::u16string toUpper(std::u16string_view s);

}  // namespace player::script::text
