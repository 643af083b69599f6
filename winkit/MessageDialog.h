#pragma once

#include <string>

#include <windows.h>

// The modal Yes/No question with the question-mark icon. Returns IDYES (6),
// IDNO (7; Escape answers No too) or IDCANCEL (2) when the dialog was closed
// without a button: its close box, system menu or Alt+F4. While it is open its
// modal loop dispatches every other message of the thread, so the owner's
// timers keep ticking.
int ConfirmationDialog(HWND owner, const std::wstring& text);

// Pixel layout of the dialog's client area for a text of the given size, at
// 96 pixels per inch.
struct ConfirmationLayout {
    SIZE client;
    RECT icon;
    RECT text;
    RECT yesButton;
    RECT noButton;
};

ConfirmationLayout LayoutConfirmation(SIZE textSize);

// Top-left corner that centres a window of `window` size on a `screen`.
POINT CentreOnScreen(SIZE window, SIZE screen);
