#include "winkit/Control.h"

#include "winkit/Application.h"

namespace winkit {

TWinControl::~TWinControl() {
    if (handle_) {
        ::SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);  // late messages must not reach a dead object
        ::DestroyWindow(handle_);
    }
}

RECT TWinControl::ClientRect() const {
    RECT rect{};
    ::GetClientRect(handle_, &rect);
    return rect;
}

void TWinControl::CreateHandle(DWORD exStyle, const wchar_t* className, const std::wstring& text, DWORD style, int x,
                               int y, int width, int height, HWND parent) {
    ::CreateWindowExW(exStyle, className, text.c_str(), style, x, y, width, height, parent, nullptr,
                      ::GetModuleHandleW(nullptr), this);
}

LRESULT TWinControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefaultHandler(message, wParam, lParam);
}

LRESULT TWinControl::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProcW(defaultProc_, handle_, message, wParam, lParam);
}

LRESULT CALLBACK TWinControl::StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* self = reinterpret_cast<TWinControl*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        self = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->handle_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        const LRESULT result = self->DefaultHandler(message, wParam, lParam);
        self->handle_ = nullptr;
        return result;
    }
    return Application().Dispatch(*self, message, wParam, lParam);
}

}  // namespace winkit
