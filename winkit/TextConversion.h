#pragma once
// Conversions between the program's 8-bit texts and the wide API. Texts that
// cannot be converted come back with the system's replacement characters.
#include <windows.h>

#include <string>
#include <string_view>

namespace winkit {

enum class Encoding : UINT {
    Utf8 = CP_UTF8,
    Ansi = CP_ACP,  // the system's code page for programs that are not Unicode
};

std::wstring Widen(std::string_view text, Encoding from);
std::string Narrow(std::wstring_view text, Encoding to);

inline std::string Utf8(std::wstring_view text) { return Narrow(text, Encoding::Utf8); }

}  // namespace winkit
