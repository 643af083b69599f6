#include "winkit/PendingInput.h"

namespace winkit {

bool ArrivedBy(DWORD time, DWORD until) { return static_cast<LONG>(time - until) <= 0; }

void DiscardInputUntil(DWORD until) {
    constexpr struct {
        UINT first, last;
    } Input[] = {
        {WM_KEYFIRST, WM_KEYLAST},
        {WM_MOUSEFIRST, WM_MOUSELAST},
        {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK},
    };
    MSG message;
    for (const auto& range : Input) {
        // Looked at before it is taken: the front of a kind stays the front
        // until it is taken, as new input only joins at the back.
        while (::PeekMessageW(&message, nullptr, range.first, range.last, PM_NOREMOVE) &&
               ArrivedBy(message.time, until)) {
            ::PeekMessageW(&message, nullptr, range.first, range.last, PM_REMOVE);
        }
    }
}

}  // namespace winkit
