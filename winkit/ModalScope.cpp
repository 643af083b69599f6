/*
 * Disables the thread's other top-level windows for the life of a scope, and counts nested scopes
 * in a static depth that Active reads.
 */
#include "winkit/ModalScope.h"

namespace winkit {
namespace {

struct Collect {
    HWND owner;
    std::vector<HWND>* windows;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM lParam) {
    auto& collect = *reinterpret_cast<Collect*>(lParam);
    // Only windows that are visible and enabled are recorded, so the destructor re-enables just
    // those and leaves windows that were already disabled as they were.
    if (window != collect.owner && ::IsWindowVisible(window) && ::IsWindowEnabled(window))
        collect.windows->push_back(window);
    return TRUE;
}

}  // namespace

ModalScope::ModalScope(HWND owner) {
    Collect collect{owner, &disabled_};
    ::EnumThreadWindows(::GetCurrentThreadId(), &CollectWindow, reinterpret_cast<LPARAM>(&collect));
    for (HWND window : disabled_) ::EnableWindow(window, FALSE);
    ++depth_;
}

ModalScope::~ModalScope() {
    --depth_;
    for (HWND window : disabled_) ::EnableWindow(window, TRUE);
}

}  // namespace winkit
