#pragma once
// A top-level window that owns its controls: it paints its background and
// its graphic controls, routes clicks, commands, owner-draw requests and
// timer ticks to the controls they belong to, and asks before it closes.
#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "winkit/Canvas.h"
#include "winkit/Handles.h"
#include "winkit/Control.h"
#include "winkit/Timer.h"

namespace winkit {

struct TFormProperties {
    const wchar_t* className;
    std::wstring caption;
    int width, height;  // outer size, frame and caption included
    COLORREF color;     // background
    bool alphaBlend;    // whole-window opacity available
    const wchar_t* fontName;
    int fontHeight;
};

class TForm : public TWinControl {
public:
    explicit TForm(const TFormProperties& properties);
    ~TForm() override;

    // The outer size, as stored: frame and caption included.
    int OuterWidth() const;
    int OuterHeight() const;

    // Whole-window opacity, 0..255. Setting the value it has does nothing;
    // where the system has no layered windows the value is only stored.
    BYTE AlphaBlendValue() const { return alphaBlendValue_; }
    void SetAlphaBlendValue(BYTE value);

    TCanvas Canvas;  // valid while OnPaint runs

    // Shows the window; the first showing centres it on the screen.
    void Show(int showCommand);
    // Asks OnCloseQuery, then closes through OnClose.
    void Close();
    bool CloseQuery();

    // Moves the focus among the buttons, in tab order, wrapping round and
    // passing over disabled ones.
    void SelectNext(TWinControl* current, bool forward);
    // A control tells its form when it takes the focus, so the focus can go
    // back to it when the window is activated again (after a game, say).
    void ControlFocused(TWinControl* control) { activeControl_ = control; }

    // Ratio of the layout at this screen's resolution to the stored one.
    int Scaled(int designPixels) const { return ::MulDiv(designPixels, scaleNumerator_, scaleDenominator_); }

    // The form owns every component it makes, for its whole life.
    template <typename Component, typename... Args>
    Component* Make(Args&&... args) {
        auto component = std::make_unique<Component>(this, std::forward<Args>(args)...);
        Component* raw = component.get();
        if constexpr (std::is_base_of_v<TControl, Component>) controls_.push_back(raw);
        if constexpr (std::is_base_of_v<TTimer, Component>) timers_.push_back(raw);
        components_.push_back(std::move(component));
        return raw;
    }
    UINT_PTR NextTimerId() { return ++lastTimerId_; }

    // Runs OnCreate; the application object calls it once after construction.
    void DoCreate() {
        if (OnCreate) OnCreate(this);
    }

    TNotifyEvent OnCreate;
    TNotifyEvent OnPaint;
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;
    TNotifyEvent OnSettingChange;  // the user changed regional or system settings

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void PaintWindow();
    TControl* ControlAt(POINT client, bool graphicOnly) const;
    TControl* ControlOf(HWND window) const;
    bool SetCursorFor(HWND target);
    static void RegisterWindowClass(const wchar_t* className);

    std::vector<std::unique_ptr<TObject>> components_;
    std::vector<TControl*> controls_;
    std::vector<TTimer*> timers_;
    UINT_PTR lastTimerId_ = 0;
    BYTE alphaBlendValue_ = 255;
    bool alphaBlend_;
    bool shownOnce_ = false;
    COLORREF color_;
    int width_, height_;
    int scaleNumerator_ = 13, scaleDenominator_ = 13;
    Font font_;
    TGraphicControl* pressed_ = nullptr;
    TWinControl* activeControl_ = nullptr;
};

}  // namespace winkit
