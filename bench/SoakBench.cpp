// Soak: 200 games in a row through the launcher's real window, as a person
// plays them: a click on a tile, the player appears, the player's window is
// closed, the launcher is back in its message loop. Every 20 games it prints what the
// launcher process holds, so growth shows as a trend in the table.
//
// What Wine 8 reports truthfully: the committed private pages (Wine's own
// map of the process's memory, walked with VirtualQueryEx) and the working
// set (from the Unix process). GetProcessHandleCount and GetGuiResources
// (GDI and USER objects) read 0 there for another process, so the table
// also counts the process's windows; on Windows all columns are real.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "bench/Figures.h"
#include "rig/Rig.h"

using namespace std::chrono_literals;

namespace {

constexpr int DefaultGames = 200;
constexpr int Every = 20;

// Client-area centres of the fourteen pictures, in game order.
constexpr POINT Pictures[] = {
    {80, 73},   {232, 73},  {384, 73},  {536, 73}, {689, 73},  {80, 233},  {232, 233},
    {384, 233}, {536, 233}, {689, 233}, {80, 393}, {232, 393}, {384, 393}, {536, 393},
};

struct Sample {
    DWORD handles = 0;
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
    std::size_t windows = 0;
    SIZE_T privateCommitted = 0;
    SIZE_T workingSet = 0;
};

SIZE_T CommittedPrivateBytes(HANDLE process) {
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (const char* at = nullptr; ::VirtualQueryEx(process, at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
    }
    return total;
}

std::size_t WindowsOf(DWORD processId) {
    std::size_t count = 0;
    for (HWND window : rig::TopLevelWindows(processId)) count += 1 + rig::Children(window).size();
    return count;
}

Sample Take(const rig::Process& launcher) {
    Sample sample;
    ::GetProcessHandleCount(launcher.Handle(), &sample.handles);
    sample.gdiObjects = ::GetGuiResources(launcher.Handle(), GR_GDIOBJECTS);
    sample.userObjects = ::GetGuiResources(launcher.Handle(), GR_USEROBJECTS);
    sample.windows = WindowsOf(launcher.Id());
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(launcher.Handle(), &counters, sizeof counters);
    sample.workingSet = counters.WorkingSetSize;
    sample.privateCommitted = CommittedPrivateBytes(launcher.Handle());
    return sample;
}

void PrintSample(int games, const Sample& s, double seconds) {
    std::printf("%6d %8lu %6lu %6lu %8zu %14.1f %12.1f %9.1f\n", games, s.handles, s.gdiObjects, s.userObjects,
                s.windows, s.privateCommitted / 1024.0, s.workingSet / 1024.0, seconds);
    std::fflush(stdout);
}

BYTE Opacity(HWND window) {
    BYTE alpha = 0;
    DWORD flags = 0;
    return ::GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) ? alpha : 0;
}

// Ready for the next click is more than answering a message: after a game
// the launcher first throws away the input given while it waited, and a
// sent message is answered wherever the thread looks at its queue, that
// discard included. A paint is dispatched by the message loop alone, so a
// paint asked for and begun (the window's update region empty again) shows
// that the loop runs.
void AskForPaint(HWND window) { ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE); }
bool PaintPending(HWND window) { return ::GetUpdateRect(window, nullptr, FALSE) != FALSE; }

bool BackInItsLoop(HWND window) {
    AskForPaint(window);
    return rig::WaitUntil([&] { return !PaintPending(window); }, 20s, 2ms);
}

void Soak(int games) {
    const SIZE home = rig::ScreenSize();
    rig::Process launcher = rig::Process::Start({.program = rig::BuildPath(L"Jatekok.exe")});
    HWND window = rig::WaitForWindow(launcher.Id(), {.className = L"TForm1"}, 30s);
    if (!window || !rig::WaitUntil([&] { return Opacity(window) == 252; }, 30s))
        throw std::runtime_error("the launcher's window did not appear");
    POINT origin{};
    ::ClientToScreen(window, &origin);

    std::printf("Soak: %d games through the window, the launcher's figures every %d games\n", games, Every);
    std::printf("%6s %8s %6s %6s %8s %14s %12s %9s\n", "games", "handles", "GDI", "USER", "windows", "private KiB",
                "working KiB", "seconds");
    const bench::Stopwatch watch;
    PrintSample(0, Take(launcher), 0);
    int failedStarts = 0;
    for (int game = 1; game <= games; ++game) {
        const POINT picture = Pictures[(game - 1) % std::size(Pictures)];
        rig::Click(origin.x + picture.x, origin.y + picture.y);
        HWND player = nullptr;
        if (!rig::WaitUntil([&] { return (player = ::FindWindowW(L"JatekokPlayer", nullptr)) != nullptr; }, 20s)) {
            ++failedStarts;
            std::printf("game %d: no player appeared\n", game);
            continue;
        }
        if (game == 1) {
            // The launcher waits for its game: a paint asked for now stays
            // pending, or this cannot tell when the launcher is back.
            AskForPaint(window);
            ::Sleep(200);
            if (!PaintPending(window)) throw std::runtime_error("the launcher's update region cannot be read");
        }
        ::PostMessageW(player, WM_CLOSE, 0, 0);
        if (!rig::WaitUntil([&] { return !::IsWindow(player); }, 20s))
            throw std::runtime_error("a player did not close");
        if (!BackInItsLoop(window)) throw std::runtime_error("the launcher did not come back after a game");
        if (game % Every == 0) PrintSample(game, Take(launcher), watch.ElapsedMs() / 1000);
    }
    std::printf("failed starts: %d of %d\n", failedStarts, games);

    HWND exitButton = rig::Child(window, {.text = L"Kilépés"});
    rig::ClickCenter(exitButton);
    HWND question = rig::WaitForWindow(launcher.Id(), {.className = L"#32770"}, 10s);
    if (!question) throw std::runtime_error("no exit question");
    rig::Key(question, "i");
    if (!launcher.Wait(20s)) throw std::runtime_error("the launcher did not end");
    const bool restored = rig::WaitUntil(
        [&] {
            const SIZE now = rig::ScreenSize();
            return now.cx == home.cx && now.cy == home.cy;
        },
        10s);
    const SIZE now = rig::ScreenSize();
    std::printf("screen at the end: %ld x %ld (%s; home %ld x %ld), exit code %lu\n", now.cx, now.cy,
                restored ? "restored" : "NOT restored", home.cx, home.cy, launcher.ExitCode().value_or(~0ul));
}

}  // namespace

// bench_soak [GAMES]: 200 games unless told otherwise (a shorter trial run).
int main(int argc, char** argv) {
    try {
        const int games = argc > 1 ? std::atoi(argv[1]) : DefaultGames;
        if (games <= 0) throw std::invalid_argument("the number of games must be positive");
        Soak(games);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_soak: %s\n", error.what());
        return 1;
    }
}
