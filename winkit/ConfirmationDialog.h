#pragma once
#include <windows.h>

#include <string>

namespace winkit {

// The modal Yes/No question with the question-mark icon. Returns IDYES (6),
// IDNO (7; Escape answers No too) or IDCANCEL (2) when the dialog was closed
// without a button: its close box, system menu or Alt+F4. While it is open its
// modal loop dispatches every other message of the thread, so the owner's
// timers keep ticking.
// While it is open the program's other windows are disabled. A dialog that
// cannot be created or fails inside raises EOSError (or what failed) rather
// than giving an answer: a question that was not asked is no yes.
int ConfirmationDialog(HWND owner, const std::wstring& text);

// The message of a failed system call: "System Error.  Code: 1400.\n<text>",
// or "A call to an OS function failed" when the system gave no code.
std::string OSErrorText(DWORD code);

}  // namespace winkit
