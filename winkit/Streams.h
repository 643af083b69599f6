#pragma once
// The two streams a launch needs: a read-only view of one of the program's
// own resources, and a new file that resources are copied into. Whoever
// opens a stream owns it; the destructors release the resource or the file
// on every path.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "winkit/Handles.h"

namespace winkit {

// One resource of a module, found by name without regard to case and read
// in place in the loaded image. Raises EResNotFound ("Resource <name> not
// found") when there is none.
class TResourceStream {
public:
    TResourceStream(HINSTANCE instance, const std::string& name, LPCSTR type);
    TResourceStream(const TResourceStream&) = delete;
    TResourceStream& operator=(const TResourceStream&) = delete;
    ~TResourceStream();

    const void* Memory() const { return memory_; }
    std::int64_t Size() const { return static_cast<std::int64_t>(size_); }

private:
    HGLOBAL resource_ = nullptr;
    const void* memory_ = nullptr;
    std::size_t size_ = 0;
};

// A new file, replacing and truncating any file of that name, held without
// sharing until the stream is destroyed. Raises EFCreateError
// ("Cannot create file "<full path>". <system text>") when it cannot.
class TFileStream {
public:
    explicit TFileStream(const std::wstring& fileName);

    // All or nothing: a short write (a full disk) raises EWriteError.
    void WriteBuffer(const void* buffer, std::size_t count);
    // Appends the whole resource, straight from the loaded image, in calls
    // of at most CopyChunkSize bytes.
    void CopyFrom(const TResourceStream& source);

    static constexpr std::size_t CopyChunkSize = 1024 * 1024;

private:
    FileHandle file_;
};

}  // namespace winkit
