#pragma once
// While a modal box is up, the program's other windows take no input and no
// requests: the taskbar entry's Close must not ask a second question behind
// the first, nor a log-off open one behind an error box.
#include <windows.h>

#include <vector>

namespace winkit {

class ModalScope {
public:
    // Disables every visible, enabled top-level window of this thread but
    // owner, which the box's own loop disables and re-enables itself (so the
    // activation goes back to it when the box closes).
    explicit ModalScope(HWND owner);
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
    // Enables again what it disabled.
    ~ModalScope();

    // True while any modal box of the program is up.
    static bool Active() { return depth_ > 0; }

private:
    std::vector<HWND> disabled_;
    static inline int depth_ = 0;
};

}  // namespace winkit
