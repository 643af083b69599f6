// One full paint of the launcher's real main window (background, gradient,
// the 63-step fade-in, the pictures) next to the least a layered window of
// the same size can do in a paint: one FillRect and the same 63 opacity steps.
//
// The form is built the way the program builds it, FormCreate included, so
// its buttons are rounded and the display is switched to 1024x768 as in
// use; the size found at start is put back before the program ends.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <vector>

#include "bench/Figures.h"
#include "display/ScreenResolution.h"
#include "ui/Unit1.h"
#include "winkit/Application.h"
#include "winkit/Handles.h"
#include "winkit/Module.h"

namespace {

constexpr int Repetitions = 30;
constexpr int WarmUps = 2;
constexpr UINT WholeWindow = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE;
constexpr wchar_t MinimalClass[] = L"BenchMinimalLayered";

LRESULT CALLBACK MinimalWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT) return ::DefWindowProcW(window, message, wParam, lParam);
    winkit::PaintScope paint(window);
    ::FillRect(paint.dc(), &paint.area(), static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    for (int step = 1; step <= 63; ++step)
        ::SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(4 * step), LWA_ALPHA);
    return 0;
}

class MinimalLayeredWindow {
public:
    MinimalLayeredWindow(int width, int height) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &MinimalWndProc;
        windowClass.hInstance = winkit::HInstance();
        windowClass.lpszClassName = MinimalClass;
        ::RegisterClassExW(&windowClass);
        window_ = ::CreateWindowExW(WS_EX_LAYERED, MinimalClass, L"minimal", WS_OVERLAPPEDWINDOW, 0, 0, width, height,
                                    nullptr, nullptr, windowClass.hInstance, nullptr);
        ::SetLayeredWindowAttributes(window_, 0, 255, LWA_ALPHA);
        ::ShowWindow(window_, SW_SHOWNORMAL);
    }
    MinimalLayeredWindow(const MinimalLayeredWindow&) = delete;
    MinimalLayeredWindow& operator=(const MinimalLayeredWindow&) = delete;
    ~MinimalLayeredWindow() { ::DestroyWindow(window_); }

    HWND Handle() const { return window_; }

private:
    HWND window_ = nullptr;
};

// Lets the windows map and finish the paints their showing asked for.
void PumpMessagesFor(DWORD milliseconds) {
    const DWORD until = ::GetTickCount() + milliseconds;
    MSG message;
    while (static_cast<LONG>(until - ::GetTickCount()) > 0) {
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(5);
    }
}

BYTE LayeredOpacity(HWND window) {
    BYTE alpha = 0;
    DWORD flags = 0;
    ::GetLayeredWindowAttributes(window, nullptr, &alpha, &flags);
    return alpha;
}

double TimedRedraw(HWND window, UINT flags) {
    const bench::Stopwatch watch;
    ::RedrawWindow(window, nullptr, nullptr, flags);
    return watch.ElapsedMs();
}

void Measure() {
    // The program's own start, once, in phases: where its start-up time goes.
    const bench::Stopwatch initializing;
    winkit::Application().Initialize(SW_SHOWNORMAL);
    const double initializeMs = initializing.ElapsedMs();
    const bench::Stopwatch creating;
    winkit::Application().CreateForm(Form1);
    const double createMs = creating.ElapsedMs();
    const bench::Stopwatch showing;
    ::ShowWindow(winkit::Application().Handle(), SW_SHOWNOACTIVATE);
    Form1->Show(SW_SHOWNORMAL);
    ::UpdateWindow(Form1->Handle());
    const double showMs = showing.ElapsedMs();
    std::printf("Building the main window as the program does (one run)\n");
    std::printf("%-44s %10.3f ms\n", "Application().Initialize", initializeMs);
    std::printf("%-44s %10.3f ms\n", "CreateForm (layout, pictures, FormCreate)", createMs);
    std::printf("%-44s %10.3f ms\n\n", "Show and the first paint", showMs);

    MinimalLayeredWindow minimal(Form1->OuterWidth(), Form1->OuterHeight());
    PumpMessagesFor(500);

    const HWND form = Form1->Handle();
    std::vector<double> formOnly, withButtons, reference;
    for (int i = 0; i < WarmUps + Repetitions; ++i) {
        // Alternated, so that a drift of the machine weighs on all alike.
        const double formMs = TimedRedraw(form, WholeWindow);
        const double buttonsMs = TimedRedraw(form, WholeWindow | RDW_ALLCHILDREN);
        const double referenceMs = TimedRedraw(minimal.Handle(), WholeWindow);
        PumpMessagesFor(0);
        if (i < WarmUps) continue;
        formOnly.push_back(formMs);
        withButtons.push_back(buttonsMs);
        reference.push_back(referenceMs);
    }

    RECT client{};
    ::GetClientRect(form, &client);
    std::printf(
        "Painting the whole window, %d x %d outer (%ld x %ld client), screen %d x %d; opacity after: "
        "TForm1 %u, minimal %u\n",
        Form1->OuterWidth(), Form1->OuterHeight(), client.right, client.bottom, ::GetSystemMetrics(SM_CXSCREEN),
        ::GetSystemMetrics(SM_CYSCREEN), LayeredOpacity(form), LayeredOpacity(minimal.Handle()));
    bench::PrintTimeHeader("RedrawWindow(INVALIDATE | UPDATENOW | ERASE)");
    bench::PrintTimeRow("TForm1: gradient, fade-in, pictures", formOnly);
    bench::PrintTimeRow("TForm1, and its 16 buttons (ALLCHILDREN)", withButtons);
    bench::PrintTimeRow("minimal layered: FillRect + 63 opacities", reference);
    bench::PrintRatio("TForm1 / minimal", formOnly, reference, 0);
    bench::PrintRatio("TForm1 with buttons / minimal", withButtons, reference, 0);
}

}  // namespace

int main() {
    int status = 0;
    try {
        Measure();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_paint: %s\n", error.what());
        status = 1;
    }
    // FormCreate switched the display; a mode change outlives the process.
    if (SavedScreenWidth > 0) SetDisplayResolution(SavedScreenWidth, SavedScreenHeight);
    return status;
}
