#pragma once
// Strings as the version 6+ movies see them: UTF-8 text whose characters
// count as UTF-16 units (an emoji is two), as in the reference player.

#include <cstdint>
#include <string>
#include <string_view>

namespace player::script::strings {

// Characters in s: UTF-16 units (a byte that starts no valid sequence counts as one).
std::size_t length(std::string_view s);
// The first UTF-16 unit (U+FFFD for half a surrogate pair; 0 for an empty string).
std::uint32_t firstCodePoint(std::string_view s);
std::string fromCodePoint(std::uint32_t code);
// The byte offset of character index (clamped to the end).
std::size_t offsetOf(std::string_view s, std::size_t index);
// The string actions' substring: index counts from 1, count below 0 means
// the rest; by characters or bytes.
std::string extract(std::string_view s, double index, double count, bool characters);
// ASCII case folding (property names before version 7).
std::string lowerAscii(std::string_view s);
// Text of a movie before version 6 as UTF-8: its bytes are characters of the
// system's code page, Latin-1 on the machines this player serves.
std::string codePageToUtf8(std::string_view s);

}  // namespace player::script::strings
