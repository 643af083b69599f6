/*
 * Reads the movie stored behind the player in this process's own executable. The path comes from
 * GetModuleFileNameW, the file is opened for reading, and the fixed-size trailer at its end goes
 * with the file size to locateMovie, which gives the movie's offset and size. Those bytes are then
 * read into a vector. Failures to read become a CannotReadOwnFile PlayerError that carries
 * GetLastError's code.
 */
#include "player/AttachedMovie.h"

#include "winkit/Handles.h"
#include "player/PlayerError.h"
#include "player/format/Projector.h"
#include "winkit/TextConversion.h"

#include <windows.h>

#include <array>
#include <new>
#include <string>

namespace player {
namespace {

[[noreturn]] void throwCannotRead(const std::string& what) {
    throw PlayerError(Failure::CannotReadOwnFile, "Cannot read the player's own file: " + what + " (error " +
                                                      std::to_string(GetLastError()) + ").");
}

// The buffer grows by doubling until the path fits: a 260-character buffer filled completely
// becomes 520, and the call is retried.
std::wstring ownPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) throwCannotRead("its path is unknown");
        // A full buffer may mean the path was cut short.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

void readAt(HANDLE file, std::uint64_t offset, std::uint8_t* into, std::size_t count) {
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file, position, nullptr, FILE_BEGIN)) throwCannotRead("seek failed");
    while (count > 0) {
        // Each ReadFile call asks for at most 0x40000000 bytes because its count is a DWORD, and
        // the loop reads any larger count in pieces.
        const DWORD ask = count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(count);
        DWORD got = 0;
        if (!ReadFile(file, into, ask, &got, nullptr)) throwCannotRead("read failed");
        // A successful read of zero bytes means end of file, and without this check the loop would
        // never end.
        if (got == 0) throwCannotRead("the file ended early");
        into += got;
        count -= got;
    }
}

}  // namespace

std::vector<std::uint8_t> readAttachedMovie() {
    const std::wstring path = ownPath();
    // The loader holds the image open for reading; share that with it.
    const winkit::FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throwCannotRead(winkit::Utf8(path) + " does not open");

    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size)) throwCannotRead("its size is unknown");
    const auto fileSize = static_cast<std::uint64_t>(size.QuadPart);

    Trailer trailer{};
    // A file shorter than the trailer leaves the trailer zeroed, and locateMovie judges it.
    if (fileSize >= kTrailerSize) readAt(file.get(), fileSize - kTrailerSize, trailer.data(), trailer.size());
    const MovieExtent extent = locateMovie(fileSize, trailer);

    std::vector<std::uint8_t> movie;
    try {
        movie.resize(extent.size);
    } catch (const std::bad_alloc&) {
        // A bad_alloc sets no Windows error, so one is set here for throwCannotRead to report.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        throwCannotRead("no memory for a movie of " + std::to_string(extent.size) + " bytes");
    }
    readAt(file.get(), extent.offset, movie.data(), movie.size());
    return movie;
}

}  // namespace player
