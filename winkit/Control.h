#pragma once
// Controls: a TControl has a place on its form, a cursor and a click; a
// TWinControl also has a window of its own whose messages reach WndProc.
#include <windows.h>

#include <string>

#include "winkit/BoundWindow.h"
#include "winkit/Object.h"

namespace winkit {

class TForm;

class TControl : public TObject {
public:
    explicit TControl(TForm* owner) : owner_(owner) {}

    TForm* Owner() const { return owner_; }
    RECT BoundsRect() const { return {Left, Top, Left + Width, Top + Height}; }
    bool Contains(POINT client) const {
        const RECT bounds = BoundsRect();
        return ::PtInRect(&bounds, client) != FALSE;
    }
    virtual bool Enabled() const { return true; }

    // Fires OnClick, as a click or a key press on the control does.
    virtual void Click() {
        if (OnClick) OnClick(this);
    }

    int Left = 0, Top = 0, Width = 0, Height = 0;  // in the form's client coordinates
    HCURSOR Cursor = nullptr;                      // nullptr: the arrow
    TNotifyEvent OnClick;

private:
    TForm* owner_;
};

// A control drawn by its form inside the form's own paint.
class TGraphicControl : public TControl {
public:
    using TControl::TControl;
    virtual void Paint(HDC dc) = 0;
};

class TWinControl : public TControl, public BoundWindow {
public:
    explicit TWinControl(TForm* owner) : TControl(owner) {}

    RECT ClientRect() const;
    void Invalidate() const { ::InvalidateRect(Handle(), nullptr, TRUE); }
    bool Enabled() const override { return Handle() && ::IsWindowEnabled(Handle()); }

    // An owner-drawn control draws itself when its form is asked to.
    virtual void DrawItem(const DRAWITEMSTRUCT&) {}

    int TabOrder = -1;  // place among the form's buttons for the arrow keys

protected:
    // Creates the window, bound to this object.
    void CreateHandle(DWORD exStyle, const wchar_t* className, const std::wstring& text, DWORD style, int x, int y,
                      int width, int height, HWND parent);
    // A handler's failure goes to the application's error box; the message counts as handled.
    LRESULT HandlerFailed(UINT message, WPARAM wParam, LPARAM lParam) noexcept override;
};

}  // namespace winkit
