#pragma once
// Byte streams: a file opened through its handle, and a read-only view of
// one of the program's own resources. Whoever opens a stream owns it; the
// destructors release the file or the resource on every path.
#include <windows.h>
#include <cstdint>
#include <string>

#include "winkit/Handles.h"

namespace winkit {

enum class SeekOrigin { Begin, Current, End };

class TStream {
public:
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;
    virtual ~TStream() = default;

    // Transfer up to count bytes; return how many went.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
    virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;

    std::int64_t Position() { return Seek(0, SeekOrigin::Current); }
    std::int64_t Size();

    // All or nothing: a short transfer raises EReadError / EWriteError.
    void ReadBuffer(void* buffer, std::size_t count);
    void WriteBuffer(const void* buffer, std::size_t count);

    // Copies the whole of source, from its first byte, in bounded chunks.
    void CopyFrom(TStream& source);

    static constexpr std::size_t CopyChunkSize = 1024 * 1024;
};

// Reads in place from memory the stream does not own.
class TCustomMemoryStream : public TStream {
public:
    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;

    const void* Memory() const { return memory_; }

protected:
    void SetPointer(const void* memory, std::size_t size) {
        memory_ = memory;
        size_ = size;
    }

private:
    const void* memory_ = nullptr;
    std::size_t size_ = 0;
    std::size_t position_ = 0;
};

// One resource of a module, found by name without regard to case.
// Raises EResNotFound("Resource <name> not found") when there is none.
class TResourceStream : public TCustomMemoryStream {
public:
    TResourceStream(HINSTANCE instance, const std::string& name, LPCSTR type);
    ~TResourceStream() override;

private:
    HGLOBAL resource_ = nullptr;
};

class THandleStream : public TStream {
public:
    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;

protected:
    explicit THandleStream(FileHandle file) : file_(std::move(file)) {}
    HANDLE Handle() const { return file_.get(); }

private:
    FileHandle file_;
};

// A new file, replacing and truncating any file of that name, held without
// sharing until the stream is destroyed. Raises EFCreateError
// ("Cannot create file "<full path>". <system text>") when it cannot.
class TFileStream : public THandleStream {
public:
    explicit TFileStream(const std::string& fileName);
};

// The program's own module, where its resources live.
HINSTANCE HInstance();

}  // namespace winkit
