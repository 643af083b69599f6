/*
 * Wraps FormatMessageA and GetFullPathName. Error text loses its trailing blanks, control
 * characters and stops, and path expansion falls back to the name as given when the call fails or
 * the result does not fit.
 */
#include "winkit/SysUtils.h"

namespace winkit {

std::string TrimTrailingBlanksAndStops(std::string text) {
    while (!text.empty()) {
        const auto last = static_cast<unsigned char>(text.back());
        // Any byte at or below space counts as blank, so the line break the system appends is
        // removed along with spaces and stops.
        if (last > ' ' && last != '.') break;
        text.pop_back();
    }
    return text;
}

std::string SysErrorMessage(DWORD code) {
    char buffer[256];
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                         nullptr, code, 0, buffer, sizeof buffer, nullptr);
    return TrimTrailingBlanksAndStops(std::string(buffer, length));
}

std::string ExpandFileName(const std::string& name) {
    char buffer[MAX_PATH];
    char* filePart = nullptr;
    const DWORD length = ::GetFullPathNameA(name.c_str(), sizeof buffer, buffer, &filePart);
    if (length == 0 || length >= sizeof buffer) return name;
    return std::string(buffer, length);
}

std::wstring ExpandFileName(const std::wstring& name) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        wchar_t* filePart = nullptr;
        const DWORD length =
            ::GetFullPathNameW(name.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), &filePart);
        if (length == 0) return name;
        // When the buffer is too small, GetFullPathNameW returns the size it needs including the
        // terminator, so the loop grows the buffer to that and retries.
        if (length < buffer.size()) return buffer.substr(0, length);
        buffer.resize(length);
    }
}

}  // namespace winkit
