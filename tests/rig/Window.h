#pragma once
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rig {

// An empty class name or text matches any window; otherwise the match is exact.
struct WindowMatch {
    std::wstring_view className{};
    std::wstring_view text{};
};

// All top-level windows of a process, hidden ones too, in Z order.
std::vector<HWND> TopLevelWindows(DWORD processId);
// The first visible top-level window of the process that matches, or nullptr.
HWND FindWindowOf(DWORD processId, WindowMatch match);
// FindWindowOf, polled until it finds one or the time runs out (nullptr).
HWND WaitForWindow(DWORD processId, WindowMatch match, std::chrono::milliseconds timeout);

// Every descendant of the window that matches, in creation order.
std::vector<HWND> Children(HWND parent, WindowMatch match = {});
// The first of them, or nullptr.
HWND Child(HWND parent, WindowMatch match);

std::wstring ClassName(HWND window);
// The window's text, asked with WM_GETTEXT, so that controls of other
// processes answer with their contents and not only their caption.
std::wstring WindowText(HWND window);
// Both in screen coordinates.
RECT WindowRect(HWND window);
RECT ClientRect(HWND window);
// The whole-window opacity (0 to 255) set with SetLayeredWindowAttributes
// and LWA_ALPHA, readable from any process; nothing when there is none.
std::optional<BYTE> Opacity(HWND window);
// The screen point in the middle of the caption's close box, found by asking
// the window itself (WM_NCHITTEST) along its caption. Throws when it has none.
POINT CloseBoxPoint(HWND window);

}  // namespace rig
