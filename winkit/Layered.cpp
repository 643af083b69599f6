/*
 * Looks up SetLayeredWindowAttributes in User32 by name on the first call and keeps the pointer,
 * which may be null, for both public functions.
 */
#include "winkit/Layered.h"

namespace winkit {
namespace {

using SetLayeredWindowAttributesFn = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);

SetLayeredWindowAttributesFn Lookup() {
    static const auto function = reinterpret_cast<SetLayeredWindowAttributesFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("User32.dll"), "SetLayeredWindowAttributes")));
    return function;
}

}  // namespace

bool LayeredWindowsAvailable() { return Lookup() != nullptr; }

void SetWindowOpacity(HWND window, BYTE alpha) {
    // A zero colour key with LWA_ALPHA applies alpha to the whole window; where the function is
    // missing, the call is skipped.
    if (auto set = Lookup()) set(window, 0, alpha, LWA_ALPHA);
}

}  // namespace winkit
