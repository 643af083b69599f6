/*
 * Runs the player's window and its frame loop. The constructor creates it hidden with a client
 * area of the stage's size. play then drains messages, advances the frames FrameClock says are
 * due, calls the tick, and repaints only when a frame advanced or input marked the window dirty.
 * WndProc turns mouse, wheel, key and character messages into calls on the player and the
 * handlers, in stage twips, through the StageFit that paint last computed. Menu choices and Ctrl
 * shortcuts share run. A failure thrown in a handler is kept and rethrown by play once the loop
 * ends.
 */
#include "player/app/StageWindow.h"

#include "player/PlayerError.h"
#include "player/app/FrameClock.h"
#include "player/display/MovieClip.h"
#include "winkit/Handles.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

namespace player::app {
namespace {

constexpr wchar_t kClassName[] = L"JatekokPlayer";
// The timer id of the caret blink, matched in WM_TIMER.
constexpr UINT_PTR kCaretTimer = 1;
// Used to size the first frame and restored on leaving full screen.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
// The longest sleep while the sound is mixed from the loop (see setTick).
constexpr std::int64_t kLongestTickWait = 5;

// GetLastError is read while the message is built, so this must be called right after the failing
// call.
[[noreturn]] void throwWindowFailed(const char* what) {
    throw PlayerError(Failure::WindowFailed, std::string("The player's window cannot be opened: ") + what + " (error " +
                                                 std::to_string(GetLastError()) + ").");
}

COLORREF colorOf(const format::Rgba& c) { return RGB(c.red, c.green, c.blue); }

// Performance counter ticks, the unit FrameClock is given together with ticksPerSecond.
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
    // The class has no background brush: WM_ERASEBKGND and paint cover every pixel themselves.
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hCursor = arrow_;
    windowClass.lpszClassName = kClassName;
    if (!winkit::BoundWindow::RegisterBoundClass(windowClass)) throwWindowFailed("class registration failed");

    const format::Rect& stage = player_.stage();
    // The stage's pixel size is the wanted client area; AdjustWindowRect grows it by the frame of
    // kStyle.
    RECT frame{0, 0, stagePixels(stage.xMin, stage.xMax), stagePixels(stage.yMin, stage.yMax)};
    AdjustWindowRect(&frame, kStyle, FALSE);
    // kStyle has no WS_VISIBLE, so the window stays hidden until play shows it.
    if (!CreateBound(0, kClassName, title_, kStyle, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                     frame.bottom - frame.top, nullptr, instance))
        throwWindowFailed("creation failed");
    fitClientToStage();
    // Fires at the system's caret rate and drives blinkHandler_ in WM_TIMER.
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
    // The outer size changes by the client's shortfall: a client of 550x380 where 400 is wanted
    // makes the window 20 pixels taller.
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
    // The clock starts now, so poll reports the frames due since then.
    FrameClock clock(player_.frameRate(), perSecond, ticksNow());
    // The first frame is there before the window shows.
    FrameClock::Turn turn = clock.poll(ticksNow());
    for (int i = 0; i < turn.frames; ++i) advance();
    ShowWindow(Handle(), showCommand);
    UpdateWindow(Handle());
    for (;;) {
        MSG message;
        // Every queued message is handled before any frame advances.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // A quit posted by HandlerFailed carries the stored failure out of play.
                if (failure_) std::rethrow_exception(failure_);
                return;
            }
            TranslateMessage(&message);
            // A key press reaches the movie with what it typed: the characters
            // TranslateMessage has just queued for it.
            if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
                pressTyped_.clear();
                MSG typed;
                // Only WM_CHAR for the key's own window is taken. A low surrogate after a high one
                // becomes one code point: 0xD83D then 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                while (PeekMessageW(&typed, message.hwnd, WM_CHAR, WM_CHAR, PM_REMOVE)) {
                    const char32_t unit = char32_t(typed.wParam);
                    if (unit >= 0xDC00 && unit < 0xE000 && !pressTyped_.empty() && pressTyped_.back() >= 0xD800 &&
                        pressTyped_.back() < 0xDC00)
                        pressTyped_.back() = 0x10000 + ((pressTyped_.back() - 0xD800) << 10) + (unit - 0xDC00);
                    else
                        pressTyped_ += unit;
                }
            }
            // The collection comes before dispatch because key() reads pressTyped_ while handling
            // WM_KEYDOWN.
            DispatchMessageW(&message);
        }
        quitIfAsked();
        turn = clock.poll(ticksNow());
        // A frame may make quitIfAsked destroy the window, so it is checked before each next one.
        for (int i = 0; i < turn.frames && IsWindow(Handle()); ++i) {
            advance();
            quitIfAsked();
        }
        // A destroyed window has posted WM_QUIT, which the next drain finds.
        if (!IsWindow(Handle())) continue;
        if (tick_) tick_();
        if (turn.frames > 0 || dirty_) {
            dirty_ = false;
            // RDW_UPDATENOW paints at once, so fit_ is current when the cursor is updated.
            RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            updateCursor();
        }
        // Sleep until the next frame is due or a message comes, whichever is
        // first; with a tick, never long enough to leave the sound waiting.
        const std::int64_t wait = turn.nextDue - ticksNow();
        if (wait > 0) {
            const auto milliseconds = static_cast<DWORD>(std::min<std::int64_t>(
                (wait * 1000 + perSecond - 1) / perSecond, tick_ ? kLongestTickWait : 60'000));
            // MWMO_INPUTAVAILABLE also wakes for input already in the queue, not only for new
            // arrivals.
            MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
    }
}

void StageWindow::setMovieLink(MovieLink link) {
    link_ = std::move(link);
    const SIZE client = clientSize();
    if (link_.resized) link_.resized(client.cx, client.cy);
}

// Without Loop the root stays on its last frame instead of going round.
void StageWindow::advance() {
    display::MovieClip& root = player_.root();
    // currentFrame >= frameCount means the last frame shows; stopping before advanceFrame keeps it
    // there.
    if (!loop_ && root.playing() && root.currentFrame() >= root.frameCount()) root.stop();
    player_.advanceFrame();
}

void StageWindow::quitIfAsked() {
    // DestroyWindow leads to WM_DESTROY and its PostQuitMessage, which ends play.
    if (quitCheck_ && IsWindow(Handle()) && quitCheck_()) DestroyWindow(Handle());
}

void StageWindow::setAllowScale(bool on) {
    allowScale_ = on;
    // The next paint recomputes the fit with the new mode.
    InvalidateRect(Handle(), nullptr, FALSE);
}

void StageWindow::setFullScreen(bool on) {
    // Asking for the present state does nothing, so windowed_ is never overwritten with a
    // full-screen placement.
    if (on == fullScreen_) return;
    const HWND window = Handle();
    if (on) {
        MONITORINFO monitor{sizeof monitor};
        // The windowed placement is saved first; if it or the monitor cannot be read, nothing
        // changes.
        if (!GetWindowPlacement(window, &windowed_) ||
            !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
            return;
        // The frame's styles give way to a popup over the monitor's whole rect, taskbar included.
        SetWindowLongPtrW(window, GWL_STYLE, (kStyle & ~WS_OVERLAPPEDWINDOW) | WS_POPUP | WS_VISIBLE);
        const RECT& r = monitor.rcMonitor;
        SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
        // Back to the framed style and the saved placement; SWP_FRAMECHANGED makes the frame be
        // recomputed.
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
    case WM_SIZE:
        // A minimised window is not reported, so the movie is never told a size of 0x0.
        if (link_.resized && wParam != SIZE_MINIMIZED) link_.resized(LOWORD(lParam), HIWORD(lParam));
        InvalidateRect(Handle(), nullptr, FALSE);
        return 0;
    case WM_CONTEXTMENU: {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (at.x == -1 && at.y == -1) {  // from the keyboard: at the window's corner
            at = {0, 0};
            ClientToScreen(Handle(), &at);
        }
        showMenu(at);
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: pointer(message, lParam); return 0;
    case WM_MOUSEWHEEL: wheel(wParam, lParam); return 0;
    case WM_MOUSELEAVE:
        tracking_ = false;
        // While a button is held, capture keeps delivering moves, so the pointer is not taken off
        // the stage then.
        if (GetCapture() != Handle()) pointerLeft();
        return 0;
    case WM_CAPTURECHANGED: return 0;
    case WM_SETCURSOR:
        // Only the client area gets the movie's cursor; the frame keeps the system's.
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(cursor());
            return TRUE;
        }
        return DefaultHandler(message, wParam, lParam);
    case WM_KEYDOWN:
        // A shortcut's key never reaches the movie.
        if (shortcut(wParam)) return 0;
        key(true, wParam);
        return 0;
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
        // A blink marks the window dirty so the loop repaints the caret.
        if (wParam == kCaretTimer && blinkHandler_) {
            blinkHandler_();
            dirty_ = true;
        }
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefaultHandler(message, wParam, lParam);
    }
}

bool StageWindow::shortcut(WPARAM virtualKey) {
    // GetKeyState's high bit is set while the key is down.
    const bool control = GetKeyState(VK_CONTROL) < 0;
    // Esc belongs to the window only in full screen; otherwise it goes to the movie.
    if (virtualKey == VK_ESCAPE && fullScreen_) {
        setFullScreen(false);
        return true;
    }
    if (!control) return false;
    display::MovieClip& root = player_.root();
    switch (virtualKey) {
    case VK_RETURN: run(MenuCommand::Play); return true;
    case 'R': run(MenuCommand::Rewind); return true;
    // In a field being typed into, Ctrl and an arrow move by word; otherwise
    // they step a stopped timeline.
    case VK_RIGHT:
    case VK_LEFT:
        if (link_.editing && link_.editing()) return false;
        if (!root.playing()) run(virtualKey == VK_RIGHT ? MenuCommand::Forward : MenuCommand::Back);
        // While the timeline plays, Ctrl and an arrow are swallowed without a step.
        return true;
    case 'F': setFullScreen(!fullScreen_); return true;
    // WM_CLOSE lets the default handling destroy the window, which ends the loop.
    case 'Q': PostMessageW(Handle(), WM_CLOSE, 0, 0); return true;
    default: return false;
    }
}

void StageWindow::showMenu(POINT screen) {
    const display::MovieClip& root = player_.root();
    MenuState state;
    // The full menu needs both fscommand showmenu and, when linked, the movie's Stage setting.
    state.fullMenu = showMenu_ && (!link_.showMenu || link_.showMenu());
    state.zoom = zoom_;
    // HIGH is shown when no quality is linked.
    state.quality = link_.quality ? link_.quality() : "HIGH";
    state.playing = root.playing();
    state.loop = loop_;
    state.frame = root.currentFrame();
    state.frameCount = root.frameCount();

    const winkit::Menu menu(CreatePopupMenu());
    if (!menu.get()) return;
    for (const MenuItem& item : menuItems(state)) {
        if (item.command == MenuCommand::None) {
            AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const UINT flags = MF_STRING | (item.checked ? MF_CHECKED : 0u) | (item.enabled ? 0u : MF_GRAYED);
        AppendMenuW(menu.get(), flags, UINT_PTR(item.command), item.caption.c_str());
    }
    // TPM_RETURNCMD makes the call return the chosen item's id instead of posting WM_COMMAND;
    // TPM_NONOTIFY keeps the menu's notifications from the window.
    const auto chosen = static_cast<MenuCommand>(TrackPopupMenu(
        menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.x, screen.y, 0, Handle(), nullptr));
    if (chosen == MenuCommand::ZoomIn && zoom_ == 1) {
        // The first step in zooms towards where the menu was opened.
        POINT client = screen;
        ScreenToClient(Handle(), &client);
        // Mapped through fit_ from the last paint, as the pointer is.
        zoomCentre_ = windowToStage(player_.stage(), fit_, client.x, client.y);
    }
    run(chosen);
}

void StageWindow::run(MenuCommand command) {
    display::MovieClip& root = player_.root();
    switch (command) {
    case MenuCommand::ZoomIn:
    case MenuCommand::ZoomOut:
    case MenuCommand::ShowAll:
        // A first zoom in without a centre picked aims at the stage's middle: a frame rect of
        // 0..11000 by 0..8000 gives (5500, 4000).
        if (zoom_ == 1 && command == MenuCommand::ZoomIn && zoomCentre_.x == 0 && zoomCentre_.y == 0) {
            const format::Rect& stage = player_.stage();
            zoomCentre_ = {(double(stage.xMin) + stage.xMax) / 2, (double(stage.yMin) + stage.yMax) / 2};
        }
        zoom_ = zoomAfter(command, zoom_);
        // Back at 1, the centre is forgotten so the next first zoom in picks a new one.
        if (zoom_ == 1) zoomCentre_ = {};
        break;
    case MenuCommand::QualityLow:
        if (link_.setQuality) link_.setQuality("LOW");
        break;
    case MenuCommand::QualityMedium:
        if (link_.setQuality) link_.setQuality("MEDIUM");
        break;
    case MenuCommand::QualityHigh:
        if (link_.setQuality) link_.setQuality("HIGH");
        break;
    case MenuCommand::Play:
        if (root.playing())
            root.stop();
        else
            root.play();
        break;
    case MenuCommand::Loop: loop_ = !loop_; break;
    case MenuCommand::Rewind:
        // Rewind shows frame 1 and stays there.
        root.gotoFrame(1);
        root.stop();
        break;
    case MenuCommand::Forward:
        root.nextFrame();
        break;
    case MenuCommand::Back:
        root.prevFrame();
        break;
    case MenuCommand::About:
        MessageBoxW(Handle(), L"Player\n\nPlays movies of SWF versions 4 to 8 and their ActionScript.",
                    L"About Player", MB_OK | MB_ICONINFORMATION);
        break;
    // Nothing chosen: no repaint.
    case MenuCommand::None: return;
    }
    dirty_ = true;
    InvalidateRect(Handle(), nullptr, FALSE);
}

// The failure ends the message loop; play() raises it again.
LRESULT StageWindow::HandlerFailed(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    // Only the first failure is kept; PostQuitMessage(1) ends the loop, and the default handling
    // still answers this message.
    if (!failure_) failure_ = std::current_exception();
    PostQuitMessage(1);
    return DefaultHandler(message, wParam, lParam);
}

void StageWindow::pointer(UINT message, LPARAM lParam) {
    if (!tracking_) {
        // Leave tracking is asked once per entry into the window; WM_MOUSELEAVE clears it.
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Handle(), 0};
        tracking_ = TrackMouseEvent(&track) != FALSE;
    }
    // Window pixels become stage twips through fit_ from the last paint.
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
    // The next turn of the loop repaints; the cursor follows at once.
    dirty_ = true;
    updateCursor();
}

// A notch (WHEEL_DELTA) scrolls the lines the system's setting asks for.
void StageWindow::wheel(WPARAM wParam, LPARAM lParam) {
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};  // the screen's
    ScreenToClient(Handle(), &at);
    const render::Point stage = windowToStage(player_.stage(), fit_, at.x, at.y);
    player_.pointerMove(stage.x, stage.y);
    UINT perNotch = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
    // WHEEL_PAGESCROLL and 0 give no line count, so 3 is used.
    if (perNotch == WHEEL_PAGESCROLL || perNotch == 0) perNotch = 3;
    wheelRest_ += GET_WHEEL_DELTA_WPARAM(wParam);
    // Turns smaller than WHEEL_DELTA add up: three of 40 give one notch on the third. Division
    // truncates towards zero, so a rest of -200 gives -1 notch and keeps -80.
    const int notches = wheelRest_ / WHEEL_DELTA;
    wheelRest_ -= notches * WHEEL_DELTA;
    if (notches != 0 && wheelHandler_) wheelHandler_(notches * int(perNotch));
    dirty_ = true;
}

void StageWindow::key(bool down, WPARAM virtualKey) {
    // The low byte indexes typedBy_'s 256 entries.
    const std::size_t code = virtualKey & 0xFF;
    // A press remembers its first typed character so that its release reports the same one.
    if (down) typedBy_[code] = pressTyped_.empty() ? 0 : pressTyped_.front();
    // A release takes no characters; the string is moved out and the member cleared, so nothing
    // typed is reported twice.
    const std::u32string characters = down ? std::move(pressTyped_) : std::u32string();
    pressTyped_.clear();
    // The key is told before its characters.
    if (keyHandler_) keyHandler_(down, int(virtualKey), int(typedBy_[code]));
    if (!characters.empty()) typed(characters);
    dirty_ = true;
}

void StageWindow::typed(std::u32string_view characters) {
    if (typingHandler_) typingHandler_(characters);
    dirty_ = true;
}

HCURSOR StageWindow::cursor() const {
    // A null cursor hides the pointer.
    if (pointerHidden_ && pointerHidden_()) return nullptr;
    return player_.pointerShowsHand() ? hand_ : arrow_;
}

// Far outside the stage, so that no button keeps the pointer.
void StageWindow::pointerLeft() {
    const format::Rect& stage = player_.stage();
    // 1e7 twips left of and above the frame rect's corner.
    player_.pointerMove(double(stage.xMin) - 1e7, double(stage.yMin) - 1e7);
    dirty_ = true;
}

void StageWindow::updateCursor() {
    POINT at;
    // Only while the pointer is over this window's client area, so another window's cursor is left
    // alone.
    if (!GetCursorPos(&at) || WindowFromPoint(at) != Handle()) return;
    ScreenToClient(Handle(), &at);
    RECT client;
    GetClientRect(Handle(), &client);
    if (PtInRect(&client, at)) SetCursor(cursor());
}

void StageWindow::paint() {
    const winkit::PaintScope scope(Handle());
    const SIZE client = clientSize();
    // A minimised window has no client area to draw.
    if (client.cx <= 0 || client.cy <= 0) return;
    // A movie that forbids scaling (fscommand allowscale) shows at its own size.
    const ScaleMode mode = !allowScale_ ? ScaleMode::NoScale : link_.scaleMode ? link_.scaleMode() : ScaleMode::ShowAll;
    // fit_ is kept so the pointer, wheel and menu map window pixels back to the stage.
    fit_ = fitStage(player_.stage(), client.cx, client.cy, mode, link_.align ? link_.align() : StageAlign{}, zoom_,
                    zoomCentre_);
    // Only what the window shows of the stage is drawn: zoomed in, that is a small part of it.
    const ClientArea seen = visiblePart(fit_, client.cx, client.cy);
    const int width = seen.right - seen.left, height = seen.bottom - seen.top;
    if (width > 0 && height > 0) {
        // The canvas and DIB buffer are made anew only when the visible size changes.
        if (!canvas_ || canvas_->width() != width || canvas_->height() != height) {
            canvas_.emplace(width, height);
            // Four bytes per pixel, filled by copyToBgra.
            dib_.assign(std::size_t(width) * height * 4, 0);
        }
        // The origin at the visible part's corner makes canvas pixel (0, 0) window pixel
        // (seen.left, seen.top).
        player_.render(*canvas_, stageToWindowPart(player_.stage(), fit_, seen.left, seen.top));
        canvas_->copyToBgra(dib_.data(), std::ptrdiff_t(width) * 4);
    }

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const HDC dc = scope.dc();
    if (width > 0 && height > 0)
        SetDIBitsToDevice(dc, seen.left, seen.top, width, height, 0, 0, 0, height, dib_.data(), &info, DIB_RGB_COLORS);

    // Around the stage: the background colour, each pixel painted once.
    const winkit::Brush background(CreateSolidBrush(colorOf(player_.background())));
    // Top and bottom bands span the width; left and right ones lie between them, so no pixel is
    // filled twice. Example: seen 137..962 by 0..600 in 1100x600 leaves top and bottom empty, the
    // left 0..137 and the right 962..1100.
    const RECT margins[] = {
        {0, 0, client.cx, seen.top},
        {0, seen.bottom, client.cx, client.cy},
        {0, seen.top, seen.left, seen.bottom},
        {seen.right, seen.top, client.cx, seen.bottom},
    };
    for (const RECT& margin : margins)
        if (margin.right > margin.left && margin.bottom > margin.top) FillRect(dc, &margin, background.get());
}

}  // namespace player::app
