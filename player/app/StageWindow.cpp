#include "player/app/StageWindow.h"

#include "player/PlayerError.h"
#include "player/app/FrameClock.h"
#include "winkit/Handles.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

namespace player::app {
namespace {

constexpr wchar_t kClassName[] = L"JatekokPlayer";
constexpr UINT_PTR kCaretTimer = 1;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
// The longest sleep while the sound is mixed from the loop (see setTick).
constexpr std::int64_t kLongestTickWait = 5;

[[noreturn]] void throwWindowFailed(const char* what) {
    throw PlayerError(Failure::WindowFailed, std::string("The player's window cannot be opened: ") + what + " (error " +
                                                 std::to_string(GetLastError()) + ").");
}

COLORREF colorOf(const format::Rgba& c) { return RGB(c.red, c.green, c.blue); }

std::int64_t ticksNow() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

std::int64_t ticksPerSecond() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

}  // namespace

StageWindow::StageWindow(HINSTANCE instance, display::MoviePlayer& player, std::wstring title)
    : player_(player),
      title_(std::move(title)),
      arrow_(LoadCursorA(nullptr, IDC_ARROW)),
      hand_(LoadCursorA(nullptr, IDC_HAND)) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hCursor = arrow_;
    windowClass.lpszClassName = kClassName;
    if (!winkit::BoundWindow::RegisterBoundClass(windowClass)) throwWindowFailed("class registration failed");

    const format::Rect& stage = player_.stage();
    RECT frame{0, 0, stagePixels(stage.xMin, stage.xMax), stagePixels(stage.yMin, stage.yMax)};
    AdjustWindowRect(&frame, kStyle, FALSE);
    if (!CreateBound(0, kClassName, title_, kStyle, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                     frame.bottom - frame.top, nullptr, instance))
        throwWindowFailed("creation failed");
    fitClientToStage();
    SetTimer(Handle(), kCaretTimer, GetCaretBlinkTime(), nullptr);
}

// AdjustWindowRect guesses the frame; the window's own measure settles it
// (a window manager, or none, may draw a different frame).
void StageWindow::fitClientToStage() {
    const format::Rect& stage = player_.stage();
    const int width = stagePixels(stage.xMin, stage.xMax), height = stagePixels(stage.yMin, stage.yMax);
    const SIZE client = clientSize();
    if (client.cx == width && client.cy == height) return;
    RECT outer{};
    GetWindowRect(Handle(), &outer);
    SetWindowPos(Handle(), nullptr, 0, 0, outer.right - outer.left + width - client.cx,
                 outer.bottom - outer.top + height - client.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE StageWindow::clientSize() const {
    RECT rect{};
    GetClientRect(Handle(), &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

void StageWindow::play(int showCommand) {
    const std::int64_t perSecond = ticksPerSecond();
    FrameClock clock(player_.frameRate(), perSecond, ticksNow());
    // The first frame is there before the window shows.
    FrameClock::Turn turn = clock.poll(ticksNow());
    for (int i = 0; i < turn.frames; ++i) player_.advanceFrame();
    ShowWindow(Handle(), showCommand);
    UpdateWindow(Handle());
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                if (failure_) std::rethrow_exception(failure_);
                return;
            }
            TranslateMessage(&message);
            // A key press reaches the movie with what it typed: the characters
            // TranslateMessage has just queued for it.
            if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
                pressTyped_.clear();
                MSG typed;
                while (PeekMessageW(&typed, message.hwnd, WM_CHAR, WM_CHAR, PM_REMOVE)) {
                    const char32_t unit = char32_t(typed.wParam);
                    if (unit >= 0xDC00 && unit < 0xE000 && !pressTyped_.empty() && pressTyped_.back() >= 0xD800 &&
                        pressTyped_.back() < 0xDC00)
                        pressTyped_.back() = 0x10000 + ((pressTyped_.back() - 0xD800) << 10) + (unit - 0xDC00);
                    else
                        pressTyped_ += unit;
                }
            }
            DispatchMessageW(&message);
        }
        quitIfAsked();
        turn = clock.poll(ticksNow());
        for (int i = 0; i < turn.frames && IsWindow(Handle()); ++i) {
            player_.advanceFrame();
            quitIfAsked();
        }
        if (!IsWindow(Handle())) continue;
        if (tick_) tick_();
        if (turn.frames > 0 || dirty_) {
            dirty_ = false;
            RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            updateCursor();
        }
        // Sleep until the next frame is due or a message comes, whichever is
        // first; with a tick, never long enough to leave the sound waiting.
        const std::int64_t wait = turn.nextDue - ticksNow();
        if (wait > 0) {
            const auto milliseconds = static_cast<DWORD>(std::min<std::int64_t>(
                (wait * 1000 + perSecond - 1) / perSecond, tick_ ? kLongestTickWait : 60'000));
            MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
    }
}

void StageWindow::quitIfAsked() {
    if (quitCheck_ && IsWindow(Handle()) && quitCheck_()) DestroyWindow(Handle());
}

void StageWindow::setAllowScale(bool on) {
    allowScale_ = on;
    InvalidateRect(Handle(), nullptr, FALSE);
}

void StageWindow::setFullScreen(bool on) {
    if (on == fullScreen_) return;
    const HWND window = Handle();
    if (on) {
        MONITORINFO monitor{sizeof monitor};
        if (!GetWindowPlacement(window, &windowed_) ||
            !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
            return;
        SetWindowLongPtrW(window, GWL_STYLE, (kStyle & ~WS_OVERLAPPEDWINDOW) | WS_POPUP | WS_VISIBLE);
        const RECT& r = monitor.rcMonitor;
        SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
        SetWindowLongPtrW(window, GWL_STYLE, kStyle | WS_VISIBLE);
        SetWindowPlacement(window, &windowed_);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    fullScreen_ = on;
    InvalidateRect(window, nullptr, FALSE);
}

LRESULT StageWindow::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: return 1;  // the paint covers every pixel once: nothing flickers
    case WM_PAINT: paint(); return 0;
    case WM_SIZE: InvalidateRect(Handle(), nullptr, FALSE); return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: pointer(message, lParam); return 0;
    case WM_MOUSELEAVE:
        tracking_ = false;
        if (GetCapture() != Handle()) pointerLeft();
        return 0;
    case WM_CAPTURECHANGED: return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(cursor());
            return TRUE;
        }
        return DefaultHandler(message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        key(message == WM_KEYDOWN || message == WM_SYSKEYDOWN, wParam);
        // Alt and F10 keep their meaning for the window (its menu, Alt+F4).
        if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) return DefaultHandler(message, wParam, lParam);
        return 0;
    case WM_CHAR: {
        // Characters that came on their own (an input method's).
        const char32_t c = char32_t(wParam);
        typed(std::u32string_view(&c, 1));
        return 0;
    }
    case WM_KILLFOCUS:
        if (keyboardLost_) keyboardLost_();
        return 0;
    case WM_TIMER:
        if (wParam == kCaretTimer && blinkHandler_) {
            blinkHandler_();
            dirty_ = true;
        }
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefaultHandler(message, wParam, lParam);
    }
}

// The failure ends the message loop; play() raises it again.
LRESULT StageWindow::HandlerFailed(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (!failure_) failure_ = std::current_exception();
    PostQuitMessage(1);
    return DefaultHandler(message, wParam, lParam);
}

void StageWindow::pointer(UINT message, LPARAM lParam) {
    if (!tracking_) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Handle(), 0};
        tracking_ = TrackMouseEvent(&track) != FALSE;
    }
    const render::Point at = windowToStage(player_.stage(), fit_, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_LBUTTONDOWN:
        // Held, the pointer stays ours outside the window too: a button then sees it leave and come back.
        SetCapture(Handle());
        player_.pointerDown(at.x, at.y);
        break;
    case WM_LBUTTONUP:
        player_.pointerUp(at.x, at.y);
        if (GetCapture() == Handle()) ReleaseCapture();
        break;
    default: player_.pointerMove(at.x, at.y); break;
    }
    dirty_ = true;
    updateCursor();
}

void StageWindow::key(bool down, WPARAM virtualKey) {
    const std::size_t code = virtualKey & 0xFF;
    if (down) typedBy_[code] = pressTyped_.empty() ? 0 : pressTyped_.front();
    const std::u32string characters = down ? std::move(pressTyped_) : std::u32string();
    pressTyped_.clear();
    if (keyHandler_) keyHandler_(down, int(virtualKey), int(typedBy_[code]));
    if (!characters.empty()) typed(characters);
    dirty_ = true;
}

void StageWindow::typed(std::u32string_view characters) {
    if (typingHandler_) typingHandler_(characters);
    dirty_ = true;
}

HCURSOR StageWindow::cursor() const {
    if (pointerHidden_ && pointerHidden_()) return nullptr;
    return player_.pointerShowsHand() ? hand_ : arrow_;
}

// Far outside the stage, so that no button keeps the pointer.
void StageWindow::pointerLeft() {
    const format::Rect& stage = player_.stage();
    player_.pointerMove(double(stage.xMin) - 1e7, double(stage.yMin) - 1e7);
    dirty_ = true;
}

void StageWindow::updateCursor() {
    POINT at;
    if (!GetCursorPos(&at) || WindowFromPoint(at) != Handle()) return;
    ScreenToClient(Handle(), &at);
    RECT client;
    GetClientRect(Handle(), &client);
    if (PtInRect(&client, at)) SetCursor(cursor());
}

void StageWindow::paint() {
    const winkit::PaintScope scope(Handle());
    const SIZE client = clientSize();
    if (client.cx <= 0 || client.cy <= 0) return;
    fit_ = allowScale_ ? fitStage(player_.stage(), client.cx, client.cy)
                       : centreStage(player_.stage(), client.cx, client.cy);
    if (!canvas_ || canvas_->width() != fit_.width || canvas_->height() != fit_.height) {
        canvas_.emplace(fit_.width, fit_.height);
        dib_.assign(std::size_t(fit_.width) * fit_.height * 4, 0);
    }
    player_.render(*canvas_, stageToCanvas(player_.stage(), fit_));
    canvas_->copyToBgra(dib_.data(), std::ptrdiff_t(fit_.width) * 4);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = fit_.width;
    info.bmiHeader.biHeight = -fit_.height;  // top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const HDC dc = scope.dc();
    SetDIBitsToDevice(dc, fit_.x, fit_.y, fit_.width, fit_.height, 0, 0, 0, fit_.height, dib_.data(), &info,
                      DIB_RGB_COLORS);

    // Around the stage: the background colour, each pixel painted once.
    const winkit::Brush background(CreateSolidBrush(colorOf(player_.background())));
    const RECT margins[] = {
        {0, 0, client.cx, fit_.y},
        {0, fit_.y + fit_.height, client.cx, client.cy},
        {0, fit_.y, fit_.x, fit_.y + fit_.height},
        {fit_.x + fit_.width, fit_.y, client.cx, fit_.y + fit_.height},
    };
    for (const RECT& margin : margins)
        if (margin.right > margin.left && margin.bottom > margin.top) FillRect(dc, &margin, background.get());
}

}  // namespace player::app
