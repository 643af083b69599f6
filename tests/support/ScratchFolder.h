/*
 * Gives a test its own empty folder as the current directory, and small helpers for reading files,
 * flags and disk size. The folder name joins the temp path, the process id and a per-process
 * counter, so each ScratchFolder in one run gets a new one. The destructor restores the earlier
 * current directory, clears file attributes and removes the tree, ignoring every error so it
 * cannot throw.
 */
#pragma once
// A fresh folder made the current directory for one test, removed after.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

class ScratchFolder {
public:
    ScratchFolder() : previous_(std::filesystem::current_path()) {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        path_ = std::filesystem::path(temp) /
                (L"jatekok-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(counter_++));
        // Clears what an earlier run with the same process id may have left.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        // Restored first, since Windows will not remove a folder that is some process's current
        // directory.
        std::filesystem::current_path(previous_, ignored);
        for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
            ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

inline std::vector<unsigned char> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened yields an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// True when the variable is set to "1".
inline bool EnvironmentFlag(const char* name) {
    char value[8] = {};
    // The call returns the length copied, so only a value exactly one character long passes: "10"
    // returns 2 and fails.
    return ::GetEnvironmentVariableA(name, value, sizeof value) == 1 && value[0] == '1';
}

// The size of the file system that holds the current folder.
inline std::uint64_t CurrentFileSystemSize() {
    char folder[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, folder);
    ULARGE_INTEGER available{}, total{}, free{};
    ::GetDiskFreeSpaceExA(folder, &available, &total, &free);
    // When the query fails, total stays zero and so does the result.
    return total.QuadPart;
}

}  // namespace testsupport
