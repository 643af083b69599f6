/*
 * Implements the two streams. A resource is found, loaded and locked in the module image together
 * with its size. A file is created without sharing, and each write to it either completes or
 * raises. CopyFrom feeds the resource's bytes from that image through WriteBuffer in chunks.
 */
#include "winkit/Streams.h"

#include <algorithm>

#include "winkit/Exceptions.h"
#include "winkit/SysUtils.h"

namespace winkit {

TResourceStream::TResourceStream(HINSTANCE instance, const std::string& name, LPCSTR type) {
    HRSRC info = ::FindResourceA(instance, name.c_str(), type);
    if (!info) throw EResNotFound("Resource " + name + " not found");
    resource_ = ::LoadResource(instance, info);
    memory_ = ::LockResource(resource_);
    size_ = ::SizeofResource(instance, info);
}

TResourceStream::~TResourceStream() {
    // A no-op on Win32, kept so the resource's life visibly ends with the stream.
    ::FreeResource(resource_);
}

namespace {

FileHandle CreateExclusive(const std::wstring& fileName) {
    FileHandle file(::CreateFileW(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        // The error code is read before the message is built, because expanding the name makes
        // further system calls that can overwrite it.
        const DWORD error = ::GetLastError();
        throw EFCreateError(L"Cannot create file \"" + ExpandFileName(fileName) + L"\". " +
                            Widen(SysErrorMessage(error), Encoding::Ansi));
    }
    return file;
}

}  // namespace

TFileStream::TFileStream(const std::wstring& fileName) : file_(CreateExclusive(fileName)) {}

void TFileStream::WriteBuffer(const void* buffer, std::size_t count) {
    if (count == 0) return;
    DWORD done = 0;
    // WriteFile takes a DWORD count, so larger counts raise instead of being truncated, and a
    // success that wrote fewer bytes raises too.
    if (count > MAXDWORD || !::WriteFile(file_.get(), buffer, static_cast<DWORD>(count), &done, nullptr) ||
        done != count)
        throw EWriteError("Stream write error");
}

void TFileStream::CopyFrom(const TResourceStream& source) {
    const char* next = static_cast<const char*>(source.Memory());
    for (std::size_t remaining = static_cast<std::size_t>(source.Size()); remaining > 0;) {
        const std::size_t count = std::min(remaining, CopyChunkSize);
        WriteBuffer(next, count);
        next += count;
        remaining -= count;
    }
}

}  // namespace winkit
