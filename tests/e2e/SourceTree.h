#pragma once
// Files of the source tree the programs were built from, for comparing what
// they write or show with the assets they carry.
#include <windows.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace e2e {

// The Windows path of a Unix path, through Wine's own export: the tests run
// on Wine only.
inline std::filesystem::path DosPath(const std::string& unixPath) {
    using Convert = wchar_t*(__cdecl*)(const char*);
    const auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (!convert) throw std::runtime_error("wine_get_dos_file_name is missing: not under Wine?");
    wchar_t* path = convert(unixPath.c_str());
    if (!path) throw std::runtime_error("no Windows path for " + unixPath);
    std::filesystem::path result(path);
    HeapFree(GetProcessHeap(), 0, path);
    return result;
}

inline std::filesystem::path SourcePath(const std::string& relative) {
    return DosPath(std::string(JATEKOK_SOURCE_DIR) + "/" + relative);
}

}  // namespace e2e
