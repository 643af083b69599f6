/*
 * Builds the player's single window. The constructor widens the title and facts, creates the brush
 * and fonts, registers the class, creates the window, and then corrects its client area to the
 * stage size. WndProc handles only erasing, painting and destruction; onPaint fills the background
 * and draws the title, then the facts, top to bottom. An exception from a handler is kept in
 * failure_ and ends the message loop, and the caller raises it again through rethrowFailure.
 */
#include "player/StageWindow.h"

#include "player/MovieText.h"
#include "player/PlayerError.h"
#include "winkit/TextConversion.h"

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

void registerWindowClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    if (!winkit::BoundWindow::RegisterBoundClass(windowClass)) throwWindowFailed("class registration failed");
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
    : title_(winkit::Widen(movieTitle(movie), movie.version >= 6 ? winkit::Encoding::Utf8 : winkit::Encoding::Ansi)),
      textColour_(toColorRef(contrastingTextColour(movie.background))),
      backgroundBrush_(CreateSolidBrush(toColorRef(movie.background))),
      titleFont_(createFont(24, FW_BOLD)),
      factFont_(createFont(16, FW_NORMAL)) {
    for (const std::string& fact : movieFacts(movie)) facts_.push_back(winkit::Widen(fact, winkit::Encoding::Utf8));
    // All three GDI objects are checked together, and a failure throws before any class is
    // registered or window created.
    if (!backgroundBrush_ || !titleFont_ || !factFont_) throwWindowFailed("no brush or font");

    registerWindowClass(instance);
    // AdjustWindowRect grows the stage rectangle by kStyle's caption and border, and its width and
    // height become the outer size passed to CreateBound.
    RECT frame{0, 0, movie.stageWidth, movie.stageHeight};
    AdjustWindowRect(&frame, kStyle, FALSE);
    if (!CreateBound(0, kClassName, title_, kStyle, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                     frame.bottom - frame.top, nullptr, instance))
        throwWindowFailed("creation failed");
    fitClientToStage(movie.stageWidth, movie.stageHeight);
}

// AdjustWindowRect guesses the frame; the window's own measure settles it
// (a window manager, or none, may draw a different frame).
void StageWindow::fitClientToStage(int width, int height) {
    const SIZE client = clientSize();
    if (client.cx == width && client.cy == height) return;
    const RECT outer = windowRect();
    // Example: for a 550x400 stage, a measured client of 550x380 grows the outer height by 20, and
    // the position stays as it was.
    SetWindowPos(Handle(), nullptr, 0, 0, outer.right - outer.left + width - client.cx,
                 outer.bottom - outer.top + height - client.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void StageWindow::show(int showCommand) {
    ShowWindow(Handle(), showCommand);
    UpdateWindow(Handle());
}

RECT StageWindow::windowRect() const {
    RECT rect{};
    GetWindowRect(Handle(), &rect);
    return rect;
}

SIZE StageWindow::clientSize() const {
    RECT rect{};
    GetClientRect(Handle(), &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

void StageWindow::rethrowFailure() const {
    if (failure_) std::rethrow_exception(failure_);
}

// The failure ends the message loop; the exception goes on from there.
LRESULT StageWindow::HandlerFailed(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    // Storing the exception and posting quit code 1 ends runMessageLoop; the default handler still
    // answers the message.
    failure_ = std::current_exception();
    PostQuitMessage(1);
    return DefaultHandler(message, wParam, lParam);
}

LRESULT StageWindow::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: return 1;  // WM_PAINT fills the whole client area itself
    case WM_PAINT: onPaint(); return 0;
    // Closing the window ends the message loop with code 0.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefaultHandler(message, wParam, lParam);
    }
}

void StageWindow::onPaint() {
    const winkit::PaintScope paint(Handle());
    const HDC dc = paint.dc();
    RECT client{};
    GetClientRect(Handle(), &client);
    FillRect(dc, &client, backgroundBrush_.get());

    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, textColour_);
    // Keeps kMargin on the left, right and top. Each drawLine sets the bottom from the selected
    // font's height, draws one line ending in an ellipsis where it would cross the right margin,
    // and moves the top below it plus kLineGap.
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
        // This guard ends with its block, so the title font is deselected before the fact font is
        // selected.
        const winkit::SelectObjectGuard selected(dc, titleFont_.get());
        drawLine(title_);
    }
    // Doubles the gap after the title: with margin 16 and title height h, the first fact starts at
    // 16 + h + 8.
    line.top += kLineGap;
    const winkit::SelectObjectGuard selected(dc, factFont_.get());
    for (const std::wstring& fact : facts_) drawLine(fact);
}

}  // namespace player
