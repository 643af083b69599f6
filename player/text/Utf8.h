#pragma once
// UTF-8, the form the player keeps text in, to and from UTF-16, the form in
// which the string built-ins count and index characters.

#include <string>
#include <string_view>

namespace player::utf8 {

// Malformed UTF-8 bytes become U+FFFD.
std::u16string toUtf16(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string fromUtf16(std::u16string_view utf16);

}  // namespace player::utf8
