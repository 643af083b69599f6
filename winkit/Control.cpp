/*
 * Base for form controls: creates the bound window in the program's instance and sends any handler
 * failure to the application's error box.
 */
#include "winkit/Control.h"

#include "winkit/Application.h"
#include "winkit/Module.h"

namespace winkit {

RECT TWinControl::ClientRect() const {
    RECT rect{};
    ::GetClientRect(Handle(), &rect);
    return rect;
}

void TWinControl::CreateHandle(DWORD exStyle, const wchar_t* className, const std::wstring& text, DWORD style, int x,
                               int y, int width, int height, HWND parent) {
    CreateBound(exStyle, className, text, style, x, y, width, height, parent, HInstance());
}

// Answers the failed message with 0 once the box has shown.
LRESULT TWinControl::HandlerFailed(UINT, WPARAM, LPARAM) noexcept {
    Application().ShowCurrentException();
    return 0;
}

}  // namespace winkit
