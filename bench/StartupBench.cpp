// Start-up to the first complete paint: the launcher against a minimal
// window program, and against a minimal layered window that does the same
// required work (the switch to 1024 x 768 and the 63-step fade-in), all
// started by this driver under the same warm Wine.
// The clock runs from just before the process is created until the window
// is visible and its first paint has ended. Each program first gives a
// sign from inside that paint: for the launcher, its opacity reads 252 (the
// end of the first fade-in, after which the same paint still draws the
// pictures, and the buttons paint after it); for the minimal programs, the
// title reads "painted". The paint is complete once no window of the
// program is left to paint and a message sent to the window comes back,
// which its thread answers only between paints.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "rig/Rig.h"
#include "winkit/TextConversion.h"

namespace {

constexpr int Runs = 7;
constexpr double GiveUpMs = 30'000;
// A mode change keeps Wine's other processes (its desktop among them) busy
// for a while after xrandr returns; each start waits until that has passed.
constexpr DWORD SettleMs = 1000;

struct Subject {
    const wchar_t* program;  // in the build folder
    std::vector<std::wstring> arguments;
    const wchar_t* windowClass;  // of its main window
    std::function<bool(HWND)> painted;
};

struct StartTimes {
    double visibleMs = 0;
    double signMs = 0;     // the sign from inside the first paint
    double paintedMs = 0;  // every window painted
};

BYTE LayeredOpacity(HWND window) {
    BYTE alpha = 0;
    DWORD flags = 0;
    if (!::GetLayeredWindowAttributes(window, nullptr, &alpha, &flags)) return 0;
    return alpha;
}

// Another process's title is answered by the window manager's copy, without
// a message to the busy program.
bool TitleIs(HWND window, const wchar_t* text) {
    wchar_t title[64] = {};
    ::GetWindowTextW(window, title, 64);
    return std::wstring(title) == text;
}

bool LeftToPaint(HWND window) { return ::GetUpdateRect(window, nullptr, FALSE) != FALSE; }

BOOL CALLBACK AddChild(HWND child, LPARAM children) {
    reinterpret_cast<std::vector<HWND>*>(children)->push_back(child);
    return TRUE;
}

// Every paint that was due has begun, and the one under way has returned.
bool PaintsDone(HWND window, const std::vector<HWND>& children) {
    if (LeftToPaint(window)) return false;
    for (HWND child : children)
        if (::IsWindowVisible(child) && LeftToPaint(child)) return false;
    DWORD_PTR ignored = 0;
    return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5'000, &ignored) != 0;
}

// Each look at another process's windows is a request to the Wine server,
// which the program being timed needs for everything it does: the driver
// asks by class (one request) rather than walking every top-level window
// and asking each for its process, and once the window is found it keeps
// the window and its children instead of looking them up again.
HWND VisibleWindowOfClass(DWORD processId, const wchar_t* windowClass) {
    for (HWND window = ::FindWindowExW(nullptr, nullptr, windowClass, nullptr); window;
         window = ::FindWindowExW(nullptr, window, windowClass, nullptr)) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        if (owner == processId && ::IsWindowVisible(window)) return window;
    }
    return nullptr;
}

StartTimes TimeOneStart(const Subject& subject) {
    const std::wstring program = rig::BuildPath(subject.program);
    StartTimes times;
    const bench::Stopwatch watch;
    rig::Process process = rig::Process::Start({.program = program, .arguments = subject.arguments});
    HWND window = nullptr;
    std::vector<HWND> children;
    for (;;) {
        const double now = watch.ElapsedMs();
        if (now > GiveUpMs) throw std::runtime_error("no painted window from " + winkit::Utf8(program));
        if (!window && (window = VisibleWindowOfClass(process.Id(), subject.windowClass))) times.visibleMs = now;
        if (window) {
            if (times.signMs == 0 && subject.painted(window)) {
                times.signMs = watch.ElapsedMs();
                // The controls exist before the window shows.
                ::EnumChildWindows(window, &AddChild, reinterpret_cast<LPARAM>(&children));
            }
            if (times.signMs != 0 && PaintsDone(window, children)) {
                times.paintedMs = watch.ElapsedMs();
                break;
            }
        }
        ::Sleep(1);
    }
    process.Kill();
    return times;
}

void PrintRows(const char* name, const char* sign, const std::vector<StartTimes>& runs, std::vector<double>& painted) {
    std::vector<double> visible, signs;
    for (const StartTimes& run : runs) {
        visible.push_back(run.visibleMs);
        signs.push_back(run.signMs);
        painted.push_back(run.paintedMs);
    }
    bench::PrintTimeRow((std::string(name) + ": window visible").c_str(), visible);
    bench::PrintTimeRow((std::string(name) + ": " + sign).c_str(), signs);
    bench::PrintTimeRow((std::string(name) + ": first paint done").c_str(), painted);
}

void Measure() {
    const auto painted = [](HWND window) { return TitleIs(window, L"painted"); };
    const Subject launcher{L"Jatekok.exe", {}, L"TForm1", [](HWND window) { return LayeredOpacity(window) == 252; }};
    const Subject minimal{L"bench_minimal_window.exe", {}, L"BenchMinimalWindow", painted};
    const Subject required{L"bench_minimal_window.exe", {L"switch-and-fade"}, L"BenchMinimalWindow", painted};
    // The launcher switches the display at start; every run must begin from
    // the same mode, and a mode change outlives the process.
    const SIZE home = rig::ScreenSize();
    SIZE switched{};

    std::vector<StartTimes> launcherRuns, minimalRuns, requiredRuns;
    for (int i = 0; i <= Runs; ++i) {
        // Run 0 of each warms the file cache and Wine's loader; it is not counted.
        const StartTimes launcherTimes = TimeOneStart(launcher);
        switched = rig::ScreenSize();
        rig::SetScreenSize(home.cx, home.cy);
        ::Sleep(SettleMs);
        const StartTimes minimalTimes = TimeOneStart(minimal);
        ::Sleep(SettleMs);
        const StartTimes requiredTimes = TimeOneStart(required);
        rig::SetScreenSize(home.cx, home.cy);
        ::Sleep(SettleMs);
        if (i == 0) continue;
        launcherRuns.push_back(launcherTimes);
        minimalRuns.push_back(minimalTimes);
        requiredRuns.push_back(requiredTimes);
    }

    std::printf("Start-up to the first complete paint (screen %ld x %ld; %ld x %ld while the launcher ran)\n", home.cx,
                home.cy, switched.cx, switched.cy);
    bench::PrintTimeHeader("from CreateProcess");
    std::vector<double> launcherPainted, minimalPainted, requiredPainted;
    PrintRows("Jatekok.exe", "fade-in ended", launcherRuns, launcherPainted);
    PrintRows("bench_minimal_window", "title painted", minimalRuns, minimalPainted);
    PrintRows("minimal, switch and fade", "title painted", requiredRuns, requiredPainted);
    bench::PrintRatio("Jatekok / minimal, first paint done", launcherPainted, minimalPainted, 1.5);
    bench::PrintRatio("Jatekok / switch and fade, first paint done", launcherPainted, requiredPainted, 1.2);
}

}  // namespace

int main() {
    try {
        Measure();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_startup: %s\n", error.what());
        return 1;
    }
}
