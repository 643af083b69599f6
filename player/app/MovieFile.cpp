/*
 * Gets a movie's bytes either from the running executable, where a trailer at the file's end
 * locates the movie, or from a named file that is a bare movie or such a projector. MovieReader
 * opens the file once and records its size. It turns each failure into a PlayerError of the kind
 * given at construction, naming the file's role and the Windows error code. A named file starting
 * with "MZ" is treated as a projector; anything else is read whole.
 */
#include "player/app/MovieFile.h"

#include "player/PlayerError.h"
#include "player/format/Projector.h"
#include "winkit/Handles.h"
#include "winkit/TextConversion.h"

#include <windows.h>

#include <new>
#include <string>

namespace player::app {
namespace {

// Reads one file, reporting each failure with the failure kind it was opened for.
class MovieReader {
public:
    // failure_ and what_ are set before the file is opened, so fail() can report a failure to open
    // from inside the constructor.
    MovieReader(const std::wstring& path, Failure failure, std::string what)
        : failure_(failure), what_(std::move(what)) {
        // A running program's image is held open for reading; share that with it.
        file_.reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file_) fail(winkit::Utf8(path) + " does not open");
        LARGE_INTEGER size;
        if (!GetFileSizeEx(file_.get(), &size)) fail("its size is unknown");
        size_ = static_cast<std::uint64_t>(size.QuadPart);
    }

    std::uint64_t size() const { return size_; }

    // ReadFile takes a DWORD count, so large reads go in chunks of at most 1 GiB. A read returning
    // 0 bytes before count is reached means the file is shorter than asked.
    void read(std::uint64_t offset, std::uint8_t* into, std::size_t count) {
        LARGE_INTEGER position;
        position.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(file_.get(), position, nullptr, FILE_BEGIN)) fail("seek failed");
        while (count > 0) {
            const DWORD ask = count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(count);
            DWORD got = 0;
            if (!ReadFile(file_.get(), into, ask, &got, nullptr)) fail("read failed");
            if (got == 0) fail("the file ended early");
            into += got;
            count -= got;
        }
    }

    std::vector<std::uint8_t> readRange(std::uint64_t offset, std::uint64_t count) {
        std::vector<std::uint8_t> bytes;
        try {
            // Too large for size_t is treated like a failed allocation, so both take the same
            // report. SetLastError gives the message an error code that fits.
            if (count > SIZE_MAX) throw std::bad_alloc();
            bytes.resize(static_cast<std::size_t>(count));
        } catch (const std::bad_alloc&) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            fail("no memory for a movie of " + std::to_string(count) + " bytes");
        }
        read(offset, bytes.data(), bytes.size());
        return bytes;
    }

    // The movie that a projector's trailer names.
    std::vector<std::uint8_t> projectorMovie() {
        Trailer trailer{};
        // A file shorter than the trailer is not read here; locateMovie gets the size and the
        // untouched trailer.
        if (size_ >= kTrailerSize) read(size_ - kTrailerSize, trailer.data(), trailer.size());
        const MovieExtent extent = locateMovie(size_, trailer);
        return readRange(extent.offset, extent.size);
    }

    // GetLastError is read while the message is built, so it must still hold the code from the
    // failing call.
    [[noreturn]] void fail(const std::string& why) const {
        throw PlayerError(failure_, "Cannot read " + what_ + ": " + why + " (error " +
                                        std::to_string(GetLastError()) + ").");
    }

private:
    winkit::FileHandle file_;
    Failure failure_;
    std::string what_;
    std::uint64_t size_ = 0;
};

std::wstring ownPath() {
    // Starts at MAX_PATH and doubles while the result fills the buffer: 260, then 520, and so on.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            throw PlayerError(Failure::CannotReadOwnFile, "Cannot read the player's own file: its path is unknown (error " +
                                                              std::to_string(GetLastError()) + ").");
        // A full buffer may mean the path was cut short.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::vector<std::uint8_t> readAttachedMovie() {
    MovieReader reader(ownPath(), Failure::CannotReadOwnFile, "the player's own file");
    return reader.projectorMovie();
}

std::vector<std::uint8_t> readMovieFile(const std::wstring& path) {
    MovieReader reader(path, Failure::CannotReadMovieFile, "the movie");
    std::uint8_t magic[2] = {};
    // A file of fewer than two bytes leaves magic unset and is read whole as a movie.
    if (reader.size() >= sizeof magic) reader.read(0, magic, sizeof magic);
    if (magic[0] == 'M' && magic[1] == 'Z') return reader.projectorMovie();
    return reader.readRange(0, reader.size());
}

}  // namespace player::app
