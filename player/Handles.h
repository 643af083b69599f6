#pragma once
// Move-only owners for the few handle kinds the player holds.

#include <windows.h>

#include <utility>

namespace player {

template <typename Handle, Handle Invalid, typename Close>
class UniqueOwner {
public:
    UniqueOwner() = default;
    explicit UniqueOwner(Handle handle) noexcept : handle_(handle) {}
    ~UniqueOwner() { reset(); }
    UniqueOwner(UniqueOwner&& other) noexcept : handle_(other.release()) {}
    UniqueOwner& operator=(UniqueOwner&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueOwner(const UniqueOwner&) = delete;
    UniqueOwner& operator=(const UniqueOwner&) = delete;

    Handle get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != Invalid; }
    Handle release() noexcept { return std::exchange(handle_, Invalid); }
    void reset(Handle handle = Invalid) noexcept {
        if (handle_ != Invalid) Close{}(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = Invalid;
};

struct CloseFile {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
struct DeleteGdiObject {
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};

using UniqueFile = UniqueOwner<HANDLE, nullptr, CloseFile>;
using UniqueFont = UniqueOwner<HFONT, nullptr, DeleteGdiObject>;
using UniqueBrush = UniqueOwner<HBRUSH, nullptr, DeleteGdiObject>;

// CreateFileW fails with INVALID_HANDLE_VALUE; the owner keeps null for that,
// so every owner has one empty value.
inline UniqueFile openFile(const wchar_t* path, DWORD access, DWORD share, DWORD disposition) {
    HANDLE handle = CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return UniqueFile(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// Selects an object into a DC for one scope; declare it after the owner of
// the object so the old one is back before the object is deleted.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ object) noexcept : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectGuard() { SelectObject(dc_, previous_); }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

class PaintScope {
public:
    explicit PaintScope(HWND window) noexcept : window_(window) { BeginPaint(window_, &paint_); }
    ~PaintScope() { EndPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    HDC dc() const noexcept { return paint_.hdc; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
};

}  // namespace player
