#pragma once
// Paths and files shared by the benchmark programs that read movies.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bench {

// A Unix path as Wine maps it; elsewhere the path as it is.
inline std::filesystem::path WindowsPath(const std::string& unixPath) {
    using Convert = wchar_t*(__cdecl*)(const char*);
    const auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (!convert) return unixPath;  // not under Wine: the path is the system's own
    wchar_t* path = convert(unixPath.c_str());
    if (!path) return unixPath;
    std::filesystem::path result(path);
    HeapFree(GetProcessHeap(), 0, path);
    return result;
}

inline std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace bench
