#pragma once
// Conversions at the edge between our 8-bit texts and the wide API.

#include <windows.h>

#include <string>
#include <string_view>

namespace player {

std::wstring toWide(std::string_view text, UINT codePage = CP_UTF8);
std::string toUtf8(std::wstring_view text);

}  // namespace player
