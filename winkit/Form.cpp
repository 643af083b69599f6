#include "winkit/Form.h"

#include <algorithm>

#include "winkit/Application.h"
#include "winkit/FocusOrder.h"
#include "winkit/Layered.h"
#include "winkit/ModalScope.h"
#include "winkit/Placement.h"
#include "winkit/Module.h"

namespace winkit {
namespace {

// The design was laid out for a window font whose text is 13 pixels high
// at 96 pixels per inch; elsewhere every position, size and font follows
// the font's height there.
int TextHeightAt(int dpi, const wchar_t* fontName, int designHeight) {
    WindowDc screen(nullptr);
    Font font(::CreateFontW(::MulDiv(designHeight, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            0, 0, 0, 0, fontName));
    SelectObjectGuard select(screen.get(), font.get());
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(screen.get(), &metrics);
    return metrics.tmHeight;
}

// Hands the paint DC to the canvas for the length of OnPaint.
class CanvasLoan {
public:
    CanvasLoan(TCanvas& canvas, HDC dc) : canvas_(canvas) { canvas_.Attach(dc); }
    CanvasLoan(const CanvasLoan&) = delete;
    CanvasLoan& operator=(const CanvasLoan&) = delete;
    ~CanvasLoan() { canvas_.Detach(); }

private:
    TCanvas& canvas_;
};

class SavedDcState {
public:
    explicit SavedDcState(HDC dc) : dc_(dc), saved_(::SaveDC(dc)) {}
    SavedDcState(const SavedDcState&) = delete;
    SavedDcState& operator=(const SavedDcState&) = delete;
    ~SavedDcState() { ::RestoreDC(dc_, saved_); }

private:
    HDC dc_;
    int saved_;
};

}  // namespace

void TForm::RegisterWindowClass(const wchar_t* className) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // Double clicks only: a resize repaints just what it uncovers.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = HInstance();
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    // The program's icons, in the title bar from the window's creation on
    // (the window stores none of its own).
    windowClass.hIcon = Application().Icon();
    windowClass.hIconSm = Application().SmallIcon();
    windowClass.lpszClassName = className;
    RegisterBoundClass(windowClass);
}

TForm::TForm(const TFormProperties& properties)
    : TWinControl(nullptr), alphaBlend_(properties.alphaBlend && LayeredWindowsAvailable()), color_(properties.color) {
    const int dpi = [] {
        WindowDc screen(nullptr);
        return ::GetDeviceCaps(screen.get(), LOGPIXELSY);
    }();
    if (dpi != 96) {
        scaleNumerator_ = TextHeightAt(dpi, properties.fontName, properties.fontHeight);
        scaleDenominator_ = TextHeightAt(96, properties.fontName, properties.fontHeight);
    }
    width_ = Scaled(properties.width);
    height_ = Scaled(properties.height);
    font_.reset(::CreateFontW(Scaled(properties.fontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              0, 0, 0, 0, properties.fontName));

    RegisterWindowClass(properties.className);
    CreateHandle(alphaBlend_ ? WS_EX_LAYERED : 0, properties.className, properties.caption,
                 WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN, CW_USEDEFAULT,
                 CW_USEDEFAULT, width_, height_, Application().Handle());
    ::SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    if (alphaBlend_) SetWindowOpacity(Handle(), alphaBlendValue_);
}

TForm::~TForm() {
    // Controls and timers go before the window they live on.
    timers_.clear();
    controls_.clear();
    components_.clear();
}

int TForm::OuterWidth() const {
    RECT frame{};
    ::GetWindowRect(Handle(), &frame);
    return frame.right - frame.left;
}

int TForm::OuterHeight() const {
    RECT frame{};
    ::GetWindowRect(Handle(), &frame);
    return frame.bottom - frame.top;
}

void TForm::SetAlphaBlendValue(BYTE value) {
    if (value == alphaBlendValue_) return;
    alphaBlendValue_ = value;
    if (alphaBlend_) SetWindowOpacity(Handle(), value);
}

void TForm::Show(int showCommand) {
    if (!shownOnce_) {
        shownOnce_ = true;
        const int left = CenteredOrigin(::GetSystemMetrics(SM_CXSCREEN), width_);
        const int top = CenteredOrigin(::GetSystemMetrics(SM_CYSCREEN), height_);
        ::SetWindowPos(Handle(), nullptr, left, top, width_, height_, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::ShowWindow(Handle(), showCommand);
}

bool TForm::CloseQuery() {
    // A request that arrives while a box is up (a log-off behind the exit
    // question) is refused rather than asked a second time.
    if (ModalScope::Active()) return false;
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::Close() {
    if (!CloseQuery()) return;
    TCloseAction action = TCloseAction::caFree;
    if (OnClose) OnClose(this, action);
    if (action != TCloseAction::caNone) Application().Terminate();
}

void TForm::SelectNext(TWinControl* current, bool forward) {
    std::vector<TWinControl*> ordered;
    for (TControl* control : controls_) {
        auto* windowed = dynamic_cast<TWinControl*>(control);
        if (windowed && windowed->TabOrder >= 0) ordered.push_back(windowed);
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const TWinControl* a, const TWinControl* b) { return a->TabOrder < b->TabOrder; });
    const auto at = std::find(ordered.begin(), ordered.end(), current);
    if (at == ordered.end()) return;
    std::vector<bool> enabled;
    for (const TWinControl* control : ordered) enabled.push_back(control->Enabled());
    const std::size_t next = NextInTabOrder(enabled, static_cast<std::size_t>(at - ordered.begin()), forward);
    ::SetFocus(ordered[next]->Handle());
}

TControl* TForm::ControlAt(POINT client, bool graphicOnly) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* control = *it;
        if (!control->Contains(client)) continue;
        if (dynamic_cast<TGraphicControl*>(control)) return control;
        // Disabled windows get no mouse messages: their form answers for them.
        if (!graphicOnly && !control->Enabled()) return control;
    }
    return nullptr;
}

TControl* TForm::ControlOf(HWND window) const {
    for (TControl* control : controls_) {
        auto* windowed = dynamic_cast<TWinControl*>(control);
        if (windowed && windowed->Handle() == window) return control;
    }
    return nullptr;
}

bool TForm::SetCursorFor(HWND target) {
    TControl* control = nullptr;
    if (target == Handle()) {
        POINT point{};
        ::GetCursorPos(&point);
        ::ScreenToClient(Handle(), &point);
        control = ControlAt(point, false);
    } else {
        control = ControlOf(target);
    }
    ::SetCursor(control && control->Cursor ? control->Cursor : ::LoadCursorA(nullptr, IDC_ARROW));
    return true;
}

void TForm::PaintWindow() {
    PaintScope paint(Handle());
    const HDC dc = paint.dc();
    {
        // Pictures cover their rectangles: background and OnPaint leave them out.
        SavedDcState state(dc);
        for (TControl* control : controls_) {
            if (dynamic_cast<TGraphicControl*>(control))
                ::ExcludeClipRect(dc, control->Left, control->Top, control->Left + control->Width,
                                  control->Top + control->Height);
        }
        Brush background(::CreateSolidBrush(color_));
        ::FillRect(dc, &paint.area(), background.get());
        if (OnPaint) {
            CanvasLoan loan(Canvas, dc);
            OnPaint(this);
        }
    }
    for (TControl* control : controls_) {
        auto* graphic = dynamic_cast<TGraphicControl*>(control);
        RECT bounds = control->BoundsRect(), overlap;
        if (graphic && ::IntersectRect(&overlap, &bounds, &paint.area())) graphic->Paint(dc);
    }
}

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: return 1;  // the paint fills the background itself
    case WM_PAINT: PaintWindow(); return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            if (TControl* control = ControlOf(reinterpret_cast<HWND>(lParam))) control->Click();
            return 0;
        }
        break;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (auto* control = dynamic_cast<TWinControl*>(ControlOf(item.hwndItem))) control->DrawItem(item);
        return TRUE;
    }
    case WM_TIMER:
        for (TTimer* timer : timers_) {
            if (timer->Id() == wParam) timer->Tick();
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        // The second press of a double-click: a double-click event, which
        // nothing here handles, so the release that follows clicks nothing.
        pressed_ = nullptr;
        return 0;
    case WM_LBUTTONDOWN: {
        const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        pressed_ = dynamic_cast<TGraphicControl*>(ControlAt(point, true));
        if (pressed_) ::SetCapture(Handle());
        return 0;
    }
    case WM_LBUTTONUP: {
        const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        TGraphicControl* pressed = std::exchange(pressed_, nullptr);
        if (::GetCapture() == Handle()) ::ReleaseCapture();
        if (pressed && pressed->Contains(point)) pressed->Click();
        return 0;
    }
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) return SetCursorFor(reinterpret_cast<HWND>(wParam));
        break;
    case WM_SETFOCUS:
        // The window gets the focus when it is activated; the control that
        // had it last takes it back.
        if (activeControl_ && activeControl_->Enabled()) {
            ::SetFocus(activeControl_->Handle());
            return 0;
        }
        break;
    case WM_CLOSE: Close(); return 0;
    case WM_QUERYENDSESSION: return CloseQuery() ? TRUE : FALSE;
    case WM_ENDSESSION:
        // The session ends without the usual close: the system ends the process.
        if (wParam) Application().Terminate();
        return 0;
    case WM_SETTINGCHANGE:
        if (OnSettingChange) OnSettingChange(this);
        break;
    }
    return DefaultHandler(message, wParam, lParam);
}

}  // namespace winkit
