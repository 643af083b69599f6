/*
 * Reads the variables the rig sets for each test and derives paths from them; UnixPath asks Wine's
 * own kernel32 export for the host path.
 */
#include "rig/Environment.h"

#include <windows.h>

#include <stdexcept>

#include "rig/Error.h"
#include "winkit/TextConversion.h"

namespace rig {

std::wstring RigVariable(const wchar_t* name) {
    // With no buffer the call returns the size including the terminator, and 0 only when the
    // variable is missing.
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) throw std::runtime_error(winkit::Utf8(name) + " is not set: run the test through ctest");
    std::wstring value(size, L'\0');
    // The second call returns the length without the terminator, so the resize drops the trailing
    // null.
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

std::wstring BuildPath(std::wstring_view relative) {
    return RigVariable(L"JATEKOK_BUILD") + L"\\" + std::wstring(relative);
}

std::wstring ScreensDir() { return RigVariable(L"JATEKOK_RIG_SCREENS"); }

// Only the exact text "1" counts as unprivileged.
bool RunsUnprivileged() { return RigVariable(L"JATEKOK_RIG_UNPRIVILEGED") == L"1"; }

std::string UnixPath(const std::wstring& windowsPath) {
    // Wine's own export; it exists on no Windows, and the tests run on Wine only.
    using Convert = char*(__cdecl*)(const wchar_t*);
    const auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert) throw std::runtime_error("wine_get_unix_file_name is missing: not under Wine?");
    char* path = convert(windowsPath.c_str());
    if (!path) throw std::runtime_error("no Unix path for " + winkit::Utf8(windowsPath));
    std::string result = path;
    // Wine returns the string allocated on the process heap; it is copied before being freed.
    HeapFree(GetProcessHeap(), 0, path);
    return result;
}

}  // namespace rig
