#include "winkit/Streams.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "winkit/Exceptions.h"
#include "winkit/SysUtils.h"

namespace winkit {

std::int64_t TStream::Size() {
    const std::int64_t position = Seek(0, SeekOrigin::Current);
    const std::int64_t size = Seek(0, SeekOrigin::End);
    Seek(position, SeekOrigin::Begin);
    return size;
}

void TStream::ReadBuffer(void* buffer, std::size_t count) {
    if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::size_t count) {
    if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

void TStream::CopyFrom(TStream& source) {
    source.Seek(0, SeekOrigin::Begin);
    std::int64_t remaining = source.Size();
    // Memory we can read in place goes straight to the file, with no copy.
    if (auto* memory = dynamic_cast<TCustomMemoryStream*>(&source)) {
        const char* next = static_cast<const char*>(memory->Memory());
        while (remaining > 0) {
            const auto count = static_cast<std::size_t>(std::min<std::int64_t>(remaining, CopyChunkSize));
            WriteBuffer(next, count);
            next += count;
            remaining -= static_cast<std::int64_t>(count);
        }
        source.Seek(0, SeekOrigin::End);
        return;
    }
    std::vector<char> chunk(static_cast<std::size_t>(std::min<std::int64_t>(remaining, CopyChunkSize)));
    while (remaining > 0) {
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(remaining, CopyChunkSize));
        source.ReadBuffer(chunk.data(), count);
        WriteBuffer(chunk.data(), count);
        remaining -= static_cast<std::int64_t>(count);
    }
}

std::size_t TCustomMemoryStream::Read(void* buffer, std::size_t count) {
    const std::size_t available = position_ < size_ ? size_ - position_ : 0;
    count = std::min(count, available);
    std::memcpy(buffer, static_cast<const char*>(memory_) + position_, count);
    position_ += count;
    return count;
}

std::size_t TCustomMemoryStream::Write(const void*, std::size_t) {
    return 0;  // a view of memory we do not own is read-only
}

std::int64_t TCustomMemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
    std::int64_t base = 0;
    if (origin == SeekOrigin::Current) base = static_cast<std::int64_t>(position_);
    if (origin == SeekOrigin::End) base = static_cast<std::int64_t>(size_);
    position_ = static_cast<std::size_t>(std::max<std::int64_t>(0, base + offset));
    return static_cast<std::int64_t>(position_);
}

TResourceStream::TResourceStream(HINSTANCE instance, const std::string& name, LPCSTR type) {
    HRSRC info = ::FindResourceA(instance, name.c_str(), type);
    if (!info) throw EResNotFound("Resource " + name + " not found");
    resource_ = ::LoadResource(instance, info);
    SetPointer(::LockResource(resource_), ::SizeofResource(instance, info));
}

TResourceStream::~TResourceStream() {
    // A no-op on Win32, kept so the resource's life visibly ends with the stream.
    ::FreeResource(resource_);
}

std::size_t THandleStream::Read(void* buffer, std::size_t count) {
    DWORD done = 0;
    if (!::ReadFile(Handle(), buffer, static_cast<DWORD>(count), &done, nullptr)) return 0;
    return done;
}

std::size_t THandleStream::Write(const void* buffer, std::size_t count) {
    DWORD done = 0;
    if (!::WriteFile(Handle(), buffer, static_cast<DWORD>(count), &done, nullptr)) return 0;
    return done;
}

std::int64_t THandleStream::Seek(std::int64_t offset, SeekOrigin origin) {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER result{};
    const DWORD method = origin == SeekOrigin::Begin     ? FILE_BEGIN
                         : origin == SeekOrigin::Current ? FILE_CURRENT
                                                         : FILE_END;
    if (!::SetFilePointerEx(Handle(), distance, &result, method)) return -1;
    return result.QuadPart;
}

namespace {

FileHandle CreateExclusive(const std::string& fileName) {
    FileHandle file(::CreateFileA(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = ::GetLastError();
        throw EFCreateError("Cannot create file \"" + ExpandFileName(fileName) + "\". " + SysErrorMessage(error));
    }
    return file;
}

}  // namespace

TFileStream::TFileStream(const std::string& fileName) : THandleStream(CreateExclusive(fileName)) {}

HINSTANCE HInstance() { return ::GetModuleHandleA(nullptr); }

}  // namespace winkit
