#pragma once
#include <windows.h>

#include <string>

namespace winkit {

// The modal Yes/No question with the question-mark icon. Returns IDYES (6),
// IDNO (7; Escape answers No too) or IDCANCEL (2) when the dialog was closed
// without a button: its close box, system menu or Alt+F4. While it is open its
// modal loop dispatches every other message of the thread, so the owner's
// timers keep ticking.
int ConfirmationDialog(HWND owner, const std::wstring& text);

}  // namespace winkit
