// The references for start-up: the least a window program does before its
// first complete paint. The title turns to "painted" at the end of that
// paint, which is what the start-up driver waits for.
//
// With the argument "switch-and-fade" it also does the work the launcher
// must do before it is seen: a layered window of the same size that
// switches the display to 1024 x 768 before it shows and runs the same
// 63-step fade-in during its first paint.
#include <windows.h>

#include <cstring>

#include "display/ScreenResolution.h"
#include "ui/Fades.h"
#include "winkit/Handles.h"

namespace {

constexpr wchar_t ClassName[] = L"BenchMinimalWindow";
bool fadeIn = false;

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        {
            winkit::PaintScope paint(window);
            ::FillRect(paint.dc(), &paint.area(), static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        }
        static bool marked = false;
        if (!marked) {
            if (fadeIn) FadeIn([window](BYTE alpha) { ::SetLayeredWindowAttributes(window, 0, alpha, LWA_ALPHA); });
            ::SetWindowTextW(window, L"painted");
        }
        marked = true;
        return 0;
    }
    case WM_DESTROY: ::PostQuitMessage(0); return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
    fadeIn = std::strstr(commandLine, "switch-and-fade") != nullptr;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &WndProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = ClassName;
    ::RegisterClassExW(&windowClass);
    // The launcher's window size, so both paint the same area.
    const HWND window = ::CreateWindowExW(fadeIn ? WS_EX_LAYERED : 0, ClassName, L"minimal", WS_OVERLAPPEDWINDOW,
                                          CW_USEDEFAULT, CW_USEDEFAULT, 780, 523, nullptr, nullptr, instance, nullptr);
    if (fadeIn) {
        ::SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
        SetDisplayResolution(1024, 768);
    }
    ::ShowWindow(window, showCommand);
    ::UpdateWindow(window);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}
