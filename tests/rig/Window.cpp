/*
 * Finds another process's windows and reads their class, text, rectangles and opacity from
 * outside. TopLevelWindows and Children enumerate through a callback that gets a local Search
 * struct by LPARAM; FindWindowOf, WaitForWindow and Child filter those lists through Matches. Text
 * comes from timed messages that throw when the window does not answer, and CloseBoxPoint
 * hit-tests across the caption to find where to click.
 */
#include "rig/Window.h"

#include "rig/Error.h"
#include "rig/Wait.h"

#include <stdexcept>

namespace rig {
namespace {

// Short-circuits, so WindowText, a message to the other process, is sent only when the class
// already matches or is not asked for.
bool Matches(HWND window, WindowMatch match) {
    return (match.className.empty() || ClassName(window) == match.className) &&
           (match.text.empty() || WindowText(window) == match.text);
}

}  // namespace

std::vector<HWND> TopLevelWindows(DWORD processId) {
    struct Search {
        DWORD processId;
        std::vector<HWND> found;
    } search{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == search.processId) search.found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindWindowOf(DWORD processId, WindowMatch match) {
    for (HWND window : TopLevelWindows(processId))
        if (IsWindowVisible(window) && Matches(window, match)) return window;
    return nullptr;
}

HWND WaitForWindow(DWORD processId, WindowMatch match, std::chrono::milliseconds timeout) {
    HWND found = nullptr;
    // The last call of the predicate sets found, so a timeout leaves it nullptr.
    WaitUntil([&] { return (found = FindWindowOf(processId, match)) != nullptr; }, timeout);
    return found;
}

std::vector<HWND> Children(HWND parent, WindowMatch match) {
    struct Search {
        WindowMatch match;
        std::vector<HWND> found;
    } search{match, {}};
    EnumChildWindows(
        parent,
        [](HWND window, LPARAM context) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(context);
            if (Matches(window, search.match)) search.found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND Child(HWND parent, WindowMatch match) {
    const auto found = Children(parent, match);
    return found.empty() ? nullptr : found.front();
}

std::wstring ClassName(HWND window) {
    wchar_t name[256];
    const int length = GetClassNameW(window, name, 256);
    // The name is cut to 255 characters; on failure the length is 0 and the result is empty.
    return std::wstring(name, length > 0 ? length : 0);
}

std::wstring WindowText(HWND window) {
    constexpr UINT waitMs = 5000;
    DWORD_PTR length = 0;
    // SMTO_ABORTIFHUNG and the five-second limit turn a hung window into an exception instead of a
    // blocked test.
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, waitMs, &length))
        ThrowLastError("WM_GETTEXTLENGTH");
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             waitMs, &copied))
        ThrowLastError("WM_GETTEXT");
    // Drops the terminator, and any room left over if the text got shorter between the two
    // messages.
    text.resize(copied);
    return text;
}

RECT WindowRect(HWND window) {
    RECT rect{};
    if (!GetWindowRect(window, &rect)) ThrowLastError("GetWindowRect");
    return rect;
}

RECT ClientRect(HWND window) {
    RECT rect{};
    if (!GetClientRect(window, &rect)) ThrowLastError("GetClientRect");
    // The client rectangle starts at 0,0; mapping its two corners gives screen coordinates.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::optional<BYTE> Opacity(HWND window) {
    if (!(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED)) return std::nullopt;
    BYTE alpha = 0;
    DWORD flags = 0;
    // A layered window that uses only a colour key has no LWA_ALPHA and yields nothing.
    if (!GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) || !(flags & LWA_ALPHA)) return std::nullopt;
    return alpha;
}

POINT CloseBoxPoint(HWND window) {
    const RECT outer = WindowRect(window);
    const RECT client = ClientRect(window);
    // Halfway between the outer top and the client top, inside the band above the client area
    // where the caption lies.
    const int y = (outer.top + client.top) / 2;
    int right = -1;
    for (int x = outer.right - 1; x >= outer.left; --x) {
        DWORD_PTR hit = HTNOWHERE;
        SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 5000, &hit);
        if (hit == HTCLOSE && right < 0) right = x;
        // Scanning leftwards, the first close-box pixel is its right edge and the next other pixel
        // is just past its left edge: HTCLOSE from 970 to 1000 returns x = (969 + 1 + 1000) / 2 =
        // 985.
        if (hit != HTCLOSE && right >= 0) return {(x + 1 + right) / 2, y};
    }
    throw std::runtime_error("the window has no close box in its caption");
}

}  // namespace rig
