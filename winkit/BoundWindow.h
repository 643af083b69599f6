#pragma once
// A window bound to a C++ object for the window's whole life: its messages
// reach the object's WndProc from WM_NCCREATE until WM_NCDESTROY. Messages
// that arrive while no object is bound (WM_GETMINMAXINFO before
// WM_NCCREATE, those after the object let go of its window) go to the
// procedure the class was registered with, so a superclassed system control
// keeps its own handling. An exception never leaves the window procedure:
// each kind of window says what a failure means through HandlerFailed.
#include <windows.h>

#include <string>

namespace winkit {

class BoundWindow {
public:
    BoundWindow(const BoundWindow&) = delete;
    BoundWindow& operator=(const BoundWindow&) = delete;

    HWND Handle() const { return handle_; }

    // Registers a class whose windows are bound to objects. windowClass's
    // lpfnWndProc is the class's original procedure (DefWindowProcW for a
    // class of our own, the system control's procedure for a superclass);
    // the class itself gets ours. Registering a class twice is no error.
    // Returns false, with the system's last error, when registration fails.
    static bool RegisterBoundClass(WNDCLASSEXW windowClass);

protected:
    BoundWindow() = default;
    // Lets go of the window first, so that the messages its destruction
    // sends no longer reach an object that is half gone.
    virtual ~BoundWindow();

    // Creates a window of a class registered through RegisterBoundClass, bound to
    // this object. Returns the window, or nullptr with the system's last error.
    HWND CreateBound(DWORD exStyle, const wchar_t* className, const std::wstring& text, DWORD style, int x, int y,
                     int width, int height, HWND parent, HINSTANCE instance);

    // Every message while bound. The default hands it to DefaultHandler.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The class's original procedure.
    LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);
    // Called inside the catch block when WndProc threw (std::current_exception
    // is the failure); its result is the message's.
    virtual LRESULT HandlerFailed(UINT message, WPARAM wParam, LPARAM lParam) noexcept = 0;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    HWND handle_ = nullptr;
    WNDPROC originalProc_ = ::DefWindowProcW;
};

}  // namespace winkit
