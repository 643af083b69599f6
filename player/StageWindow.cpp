#include "player/StageWindow.h"

#include "player/MovieText.h"
#include "player/PlayerError.h"
#include "player/WideText.h"

#include <string>

namespace player {
namespace {

constexpr wchar_t kClassName[] = L"JatekokPlayer";
// A fixed stage: no sizing border, no maximise box.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr int kMargin = 16;
constexpr int kLineGap = 4;

[[noreturn]] void throwWindowFailed(const char* what) {
    throw PlayerError(Failure::WindowFailed, std::string("The player's window cannot be opened: ") + what + " (error " +
                                                 std::to_string(GetLastError()) + ").");
}

void registerWindowClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throwWindowFailed("class registration failed");
}

winkit::Font createFont(int pixelHeight, int weight) {
    return winkit::Font(CreateFontW(-pixelHeight, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                                    L"Arial"));
}

COLORREF toColorRef(Rgb colour) { return RGB(colour.red, colour.green, colour.blue); }

}  // namespace

StageWindow::StageWindow(HINSTANCE instance, const SwfMovie& movie)
    // Labels are UTF-8 from SWF version 6 on, in the system's code page before.
    : title_(toWide(movieTitle(movie), movie.version >= 6 ? CP_UTF8 : CP_ACP)),
      textColour_(toColorRef(contrastingTextColour(movie.background))),
      backgroundBrush_(CreateSolidBrush(toColorRef(movie.background))),
      titleFont_(createFont(24, FW_BOLD)),
      factFont_(createFont(16, FW_NORMAL)) {
    for (const std::string& fact : movieFacts(movie)) facts_.push_back(toWide(fact));
    if (!backgroundBrush_ || !titleFont_ || !factFont_) throwWindowFailed("no brush or font");

    registerWindowClass(instance, &StageWindow::windowProc);
    RECT frame{0, 0, movie.stageWidth, movie.stageHeight};
    AdjustWindowRect(&frame, kStyle, FALSE);
    CreateWindowExW(0, kClassName, title_.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                    frame.bottom - frame.top, nullptr, nullptr, instance, this);
    if (!window_) throwWindowFailed("creation failed");
    fitClientToStage(movie.stageWidth, movie.stageHeight);
}

StageWindow::~StageWindow() {
    if (window_) DestroyWindow(window_);
}

// AdjustWindowRect guesses the frame; the window's own measure settles it
// (a window manager, or none, may draw a different frame).
void StageWindow::fitClientToStage(int width, int height) {
    const SIZE client = clientSize();
    if (client.cx == width && client.cy == height) return;
    const RECT outer = windowRect();
    SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left + width - client.cx,
                 outer.bottom - outer.top + height - client.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void StageWindow::show(int showCommand) {
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
}

RECT StageWindow::windowRect() const {
    RECT rect{};
    GetWindowRect(window_, &rect);
    return rect;
}

SIZE StageWindow::clientSize() const {
    RECT rect{};
    GetClientRect(window_, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

void StageWindow::rethrowFailure() const {
    if (failure_) std::rethrow_exception(failure_);
}

LRESULT CALLBACK StageWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<StageWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<StageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    try {
        return self->onMessage(message, wParam, lParam);
    } catch (...) {
        self->failure_ = std::current_exception();
        PostQuitMessage(1);
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT StageWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: return 1;  // WM_PAINT fills the whole client area itself
    case WM_PAINT: onPaint(); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void StageWindow::onPaint() {
    const winkit::PaintScope paint(window_);
    const HDC dc = paint.dc();
    RECT client{};
    GetClientRect(window_, &client);
    FillRect(dc, &client, backgroundBrush_.get());

    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, textColour_);
    RECT line{kMargin, kMargin, client.right - kMargin, client.bottom};
    const auto drawLine = [&](const std::wstring& text) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        line.bottom = line.top + metrics.tmHeight;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &line,
                  DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        line.top = line.bottom + kLineGap;
    };
    {
        const winkit::SelectObjectGuard selected(dc, titleFont_.get());
        drawLine(title_);
    }
    line.top += kLineGap;
    const winkit::SelectObjectGuard selected(dc, factFont_.get());
    for (const std::wstring& fact : facts_) drawLine(fact);
}

}  // namespace player
