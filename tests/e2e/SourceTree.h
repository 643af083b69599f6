#pragma once
// Files of the source tree the programs were built from, for comparing what
// they write or show with the assets they carry.
#include <windows.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace e2e {

inline std::filesystem::path SourcePath(const std::string& relative) {
    // Wine's own export: the tests run on Wine only.
    using Convert = wchar_t*(__cdecl*)(const char*);
    const auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (!convert) throw std::runtime_error("wine_get_dos_file_name is missing: not under Wine?");
    wchar_t* path = convert((std::string(JATEKOK_SOURCE_DIR) + "/" + relative).c_str());
    if (!path) throw std::runtime_error("no Windows path for " + relative);
    std::filesystem::path result(path);
    HeapFree(GetProcessHeap(), 0, path);
    return result;
}

}  // namespace e2e
