#include "winkit/ConfirmationDialog.h"

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "winkit/Exceptions.h"
#include "winkit/Handles.h"
#include "winkit/ModalScope.h"
#include "winkit/Module.h"
#include "winkit/Placement.h"
#include "winkit/SysUtils.h"

namespace winkit {
namespace {

constexpr int IconId = 100;
constexpr int TextId = 101;

constexpr std::wstring_view Caption = L"Megerősítés";
constexpr std::wstring_view YesText = L"&Igen";
constexpr std::wstring_view NoText = L"&Nem";

// Pixel metrics at 96 pixels per inch, close to the platform's own message box.
constexpr int Margin = 12;
constexpr int IconSize = 32;
constexpr int IconToText = 12;
constexpr int ContentToButtons = 16;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int ButtonGap = 8;

// An in-memory dialog template (DLGTEMPLATE followed by DLGITEMTEMPLATEs).
// Every control is placed in pixels when the dialog opens, so the template
// carries no coordinates and no texts; texts are set through the wide API.
// https://learn.microsoft.com/windows/win32/dlgbox/dlgtemplate-and-dlgitemtemplate
class DialogTemplate {
public:
    DialogTemplate(DWORD style, WORD fontPoints, std::wstring_view fontName) {
        AppendDword(style | DS_SETFONT);
        AppendDword(0);  // extended style
        Append(0);       // item count, patched as items are added
        AppendBox();
        Append(0);  // no menu
        Append(0);  // the standard dialog class
        Append(0);  // empty title
        Append(fontPoints);
        AppendString(fontName);
    }

    void AddItem(WORD classAtom, DWORD style, int id) {
        while (words_.size() % 2 != 0)  // items start on a DWORD boundary
            Append(0);
        AppendDword(WS_CHILD | WS_VISIBLE | style);
        AppendDword(0);
        AppendBox();
        Append(static_cast<WORD>(id));
        Append(0xFFFF);
        Append(classAtom);
        Append(0);    // empty title
        Append(0);    // no creation data
        ++words_[4];  // DLGTEMPLATE::cdit
    }

    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Append(WORD word) { words_.push_back(word); }
    void AppendDword(DWORD value) {
        Append(LOWORD(value));
        Append(HIWORD(value));
    }
    void AppendBox() {
        for (int i = 0; i < 4; ++i) Append(0);
    }
    void AppendString(std::wstring_view text) {
        words_.insert(words_.end(), text.begin(), text.end());
        Append(0);
    }

    std::vector<WORD> words_;
};

constexpr WORD ButtonClass = 0x0080;
constexpr WORD StaticClass = 0x0082;

// The same flags the static control draws with, so the measured box holds the
// text without another line break.
constexpr UINT TextFormat = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;

SIZE MeasureText(HWND control, HFONT font, const std::wstring& text, int maxWidth) {
    const WindowDc dc(control);
    const SelectObjectGuard selected(dc.get(), font);
    RECT box{0, 0, maxWidth, 0};
    DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &box, TextFormat | DT_CALCRECT);
    return {box.right - box.left, box.bottom - box.top};
}

// Pixel layout of the dialog's client area for a text of the given size, at
// 96 pixels per inch.
struct ConfirmationLayout {
    SIZE client;
    RECT icon;
    RECT text;
    RECT yesButton;
    RECT noButton;
};

ConfirmationLayout LayoutConfirmation(SIZE textSize) {
    const int contentHeight = std::max<int>(IconSize, textSize.cy);
    const int textLeft = Margin + IconSize + IconToText;
    const int buttonsWidth = 2 * ButtonWidth + ButtonGap;
    const int clientWidth = std::max<int>(textLeft + textSize.cx + Margin, buttonsWidth + 2 * Margin);
    const int buttonTop = Margin + contentHeight + ContentToButtons;

    ConfirmationLayout layout{};
    layout.client = {clientWidth, buttonTop + ButtonHeight + Margin};
    const int iconTop = Margin + (contentHeight - IconSize) / 2;
    layout.icon = {Margin, iconTop, Margin + IconSize, iconTop + IconSize};
    const int textTop = Margin + (contentHeight - textSize.cy) / 2;
    layout.text = {textLeft, textTop, textLeft + textSize.cx, textTop + textSize.cy};
    const int yesLeft = (clientWidth - buttonsWidth) / 2;
    layout.yesButton = {yesLeft, buttonTop, yesLeft + ButtonWidth, buttonTop + ButtonHeight};
    const int noLeft = yesLeft + ButtonWidth + ButtonGap;
    layout.noButton = {noLeft, buttonTop, noLeft + ButtonWidth, buttonTop + ButtonHeight};
    return layout;
}

void Place(HWND control, const RECT& box) {
    MoveWindow(control, box.left, box.top, box.right - box.left, box.bottom - box.top, FALSE);
}

void ArrangeDialog(HWND dialog, const std::wstring& text) {
    const HWND icon = GetDlgItem(dialog, IconId);
    const HWND label = GetDlgItem(dialog, TextId);
    const HWND yes = GetDlgItem(dialog, IDYES);
    const HWND no = GetDlgItem(dialog, IDNO);

    SetWindowTextW(dialog, Caption.data());
    SetWindowTextW(label, text.c_str());
    SetWindowTextW(yes, YesText.data());
    SetWindowTextW(no, NoText.data());
    // A shared system icon: not ours to destroy.
    SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_QUESTION)), 0);

    const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    const ConfirmationLayout layout = LayoutConfirmation(MeasureText(label, font, text, screen.cx / 2));

    Place(icon, layout.icon);
    Place(label, layout.text);
    Place(yes, layout.yesButton);
    Place(no, layout.noButton);

    RECT frame{0, 0, layout.client.cx, layout.client.cy};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)));
    const SIZE outer{frame.right - frame.left, frame.bottom - frame.top};
    SetWindowPos(dialog, nullptr, CenteredOrigin(screen.cx, outer.cx), CenteredOrigin(screen.cy, outer.cy), outer.cx,
                 outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);

    // Yes opens as the default button with the focus.
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(yes), TRUE);
}

// What the dialog is given, and the failure it ends with, if any.
struct Question {
    const std::wstring& text;
    std::exception_ptr failure;
};

INT_PTR CALLBACK ConfirmationProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    try {
        switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            ArrangeDialog(dialog, reinterpret_cast<const Question*>(lParam)->text);
            return FALSE;  // focus already set
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case IDYES: EndDialog(dialog, IDYES); return TRUE;
            case IDNO:
            case IDCANCEL:  // Escape
                EndDialog(dialog, IDNO);
                return TRUE;
            }
            break;
        case WM_CLOSE:
            // The close box, the system menu and Alt+F4 all arrive here; left
            // to the dialog manager they would turn into IDCANCEL, which we
            // keep for Escape.
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
    } catch (...) {
        // A dialog that failed inside has no answer: the failure goes to the caller.
        if (auto* question = reinterpret_cast<Question*>(GetWindowLongPtrW(dialog, DWLP_USER)))
            question->failure = std::current_exception();
        EndDialog(dialog, -1);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int ConfirmationDialog(HWND owner, const std::wstring& text) {
    DialogTemplate dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, L"MS Shell Dlg");
    dialog.AddItem(StaticClass, SS_ICON, IconId);
    dialog.AddItem(StaticClass, SS_LEFT | SS_NOPREFIX, TextId);
    // One group, so the arrow keys move between the two buttons.
    dialog.AddItem(ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDYES);
    dialog.AddItem(ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, IDNO);

    Question question{text, nullptr};
    INT_PTR result = 0;
    DWORD error = 0;
    {
        ModalScope modal(owner);
        SetLastError(0);
        result = DialogBoxIndirectParamW(HInstance(), dialog.get(), owner, ConfirmationProc,
                                         reinterpret_cast<LPARAM>(&question));
        error = GetLastError();
    }
    if (question.failure) std::rethrow_exception(question.failure);
    // A dialog that could not be created (-1, or 0 for a bad owner) asked
    // nothing, so it cannot stand for an answer.
    if (result == -1 || result == 0) throw EOSError(OSErrorText(error));
    return result == IDYES || result == IDNO ? static_cast<int>(result) : IDCANCEL;
}

std::string OSErrorText(DWORD code) {
    if (code == 0) return "A call to an OS function failed";
    return "System Error.  Code: " + std::to_string(code) + ".\n" + SysErrorMessage(code);
}

}  // namespace winkit
