/*
 * Converts through MultiByteToWideChar and WideCharToMultiByte with two calls each: the first,
 * without a buffer, learns the length, and the second fills a string of exactly that length.
 */
#include "winkit/TextConversion.h"

#include <climits>
#include <stdexcept>

namespace winkit {
namespace {

// Lengths are passed explicitly rather than as -1, so no terminator is converted or counted, and a
// size beyond the int range raises length_error.
int LengthArgument(std::size_t length) {
    if (length > INT_MAX) throw std::length_error("text too long to convert");
    return static_cast<int>(length);
}

}  // namespace

std::wstring Widen(std::string_view text, Encoding from) {
    // Empty input returns early because the conversion functions treat a zero length as an error.
    if (text.empty()) return {};
    const auto codePage = static_cast<UINT>(from);
    const int length = ::MultiByteToWideChar(codePage, 0, text.data(), LengthArgument(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), LengthArgument(text.size()), wide.data(), length);
    return wide;
}

std::string Narrow(std::wstring_view text, Encoding to) {
    if (text.empty()) return {};
    const auto codePage = static_cast<UINT>(to);
    const int length =
        ::WideCharToMultiByte(codePage, 0, text.data(), LengthArgument(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(codePage, 0, text.data(), LengthArgument(text.size()), narrow.data(), length, nullptr,
                          nullptr);
    return narrow;
}

}  // namespace winkit
