#pragma once
// Controls: a TControl has a place on its form, a cursor and a click; a
// TWinControl also has a window of its own whose messages reach WndProc.
#include <windows.h>

#include <string>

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

class TWinControl : public TControl {
public:
    explicit TWinControl(TForm* owner) : TControl(owner) {}
    ~TWinControl() override;

    HWND Handle() const { return handle_; }
    RECT ClientRect() const;
    void Invalidate() const { ::InvalidateRect(handle_, nullptr, TRUE); }
    bool Enabled() const override { return handle_ && ::IsWindowEnabled(handle_); }

    // Called by the application object's dispatch for every message.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    // An owner-drawn control draws itself when its form is asked to.
    virtual void DrawItem(const DRAWITEMSTRUCT&) {}

    int TabOrder = -1;  // place among the form's buttons for the arrow keys

protected:
    // Creates the window, binding it to this object from WM_NCCREATE on.
    void CreateHandle(DWORD exStyle, const wchar_t* className, const std::wstring& text, DWORD style, int x, int y,
                      int width, int height, HWND parent);
    LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);
    WNDPROC defaultProc_ = ::DefWindowProcW;

public:
    // Every window class of ours names this as its procedure.
    static LRESULT CALLBACK StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

private:
    HWND handle_ = nullptr;
};

}  // namespace winkit
