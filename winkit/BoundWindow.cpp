/*
 * Sends every window of a class registered here through one static procedure. At WM_NCCREATE that
 * procedure binds the object passed to CreateBound, keeping it in GWLP_USERDATA, and unbinds it at
 * WM_NCDESTROY. Messages with no bound object go to the class's original procedure, found by class
 * atom in a table that RegisterBoundClass fills. A window must therefore be created through
 * CreateBound, on a class from RegisterBoundClass, before its object sees any message.
 */
#include "winkit/BoundWindow.h"

#include <mutex>
#include <utility>
#include <vector>

namespace winkit {
namespace {

// The original procedure of each class registered through BoundWindow, by atom.
class OriginalProcedures {
public:
    void Remember(ATOM atom, WNDPROC procedure) {
        std::lock_guard lock(mutex_);
        byAtom_.emplace_back(atom, procedure);
    }
    // Looks up by the window's class atom; a class with no entry in the table falls back to
    // DefWindowProcW.
    WNDPROC Of(HWND window) {
        const auto atom = static_cast<ATOM>(::GetClassWord(window, GCW_ATOM));
        std::lock_guard lock(mutex_);
        for (const auto& [known, procedure] : byAtom_)
            if (known == atom) return procedure;
        return ::DefWindowProcW;
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<ATOM, WNDPROC>> byAtom_;
};

// A function-local static is built on first use, whenever the first registration or message comes.
OriginalProcedures& Originals() {
    static OriginalProcedures originals;
    return originals;
}

void Bind(HWND window, BoundWindow* object) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
}

}  // namespace

bool BoundWindow::RegisterBoundClass(WNDCLASSEXW windowClass) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A class that already exists is taken as it is; its entry, if any, stays the one made when it
    // was first registered.
    if (::GetClassInfoExW(windowClass.hInstance, windowClass.lpszClassName, &existing)) return true;
    // A null procedure means a class of our own, with nothing underneath but the default
    // procedure.
    const WNDPROC original = windowClass.lpfnWndProc ? windowClass.lpfnWndProc : ::DefWindowProcW;
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &BoundWindow::Procedure;
    const ATOM atom = ::RegisterClassExW(&windowClass);
    // If the name was registered between the check and this call, it still counts as success, but
    // no atom is remembered here.
    if (!atom) return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    Originals().Remember(atom, original);
    return true;
}

BoundWindow::~BoundWindow() {
    if (handle_) {
        Bind(handle_, nullptr);
        ::DestroyWindow(handle_);
    }
}

HWND BoundWindow::CreateBound(DWORD exStyle, const wchar_t* className, const std::wstring& text, DWORD style, int x,
                              int y, int width, int height, HWND parent, HINSTANCE instance) {
    // Passing this as lpCreateParams is what lets Procedure find the object at WM_NCCREATE.
    return ::CreateWindowExW(exStyle, className, text.c_str(), style, x, y, width, height, parent, nullptr, instance,
                             this);
}

LRESULT BoundWindow::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefaultHandler(message, wParam, lParam);
}

LRESULT BoundWindow::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProcW(originalProc_, handle_, message, wParam, lParam);
}

LRESULT CALLBACK BoundWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    // Null before WM_NCCREATE and again after WM_NCDESTROY or after the destructor let go.
    auto* self = reinterpret_cast<BoundWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        // A window of this class created with null creation data stays unbound, and all its
        // messages go to the original procedure.
        self = static_cast<BoundWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (self) {
            self->handle_ = window;
            // Kept per object so DefaultHandler needs no table lookup on each message.
            self->originalProc_ = Originals().Of(window);
            Bind(window, self);
        }
    }
    if (!self) return ::CallWindowProcW(Originals().Of(window), window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Unbinding first sends anything the final processing triggers to the original procedure.
        // Clearing handle_ only afterwards keeps DefaultHandler working, and the destructor then
        // finds no window to destroy.
        Bind(window, nullptr);
        const LRESULT result = self->DefaultHandler(message, wParam, lParam);
        self->handle_ = nullptr;
        return result;
    }
    try {
        return self->WndProc(message, wParam, lParam);
    } catch (...) {
        return self->HandlerFailed(message, wParam, lParam);
    }
}

}  // namespace winkit
