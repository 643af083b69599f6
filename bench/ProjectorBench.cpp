// How long the launcher takes to write the largest game's projector image,
// next to the fastest write the file system allows (the same bytes from one
// buffer in one call), and whether writing and starting it makes the
// launcher's memory grow by a copy of a resource.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "bench/HeapWatch.h"
#include "launcher/Catalogue.h"
#include "launcher/LaunchGame.h"
#include "launcher/ProjectorImage.h"
#include "player/format/Projector.h"
#include "winkit/Handles.h"
#include "winkit/Streams.h"
#include "winkit/Module.h"

namespace {

constexpr char LargestMovie[] = "GBall";
constexpr int Repetitions = 60;
constexpr int WarmUps = 3;

struct MemoryFigures {
    SIZE_T privateUsage = 0;      // what the system reports as private bytes
    SIZE_T privateCommitted = 0;  // committed MEM_PRIVATE pages, summed from VirtualQuery
    SIZE_T workingSet = 0;
    SIZE_T peakWorkingSet = 0;
    SIZE_T heapPeak = 0;  // most C++ heap held at once since the previous sample
};

// Wine fills PrivateUsage from the process's swap figure, so it can read 0
// whatever is allocated; the committed private pages tell the real story.
SIZE_T CommittedPrivateBytes() {
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (const char* at = nullptr; ::VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
    }
    return total;
}

MemoryFigures SampleMemory() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                           sizeof counters);
    return {counters.PrivateUsage, CommittedPrivateBytes(), counters.WorkingSetSize, counters.PeakWorkingSetSize,
            bench::TakeHeapPeak()};
}

std::vector<char> ResourceBytes(const char* name) {
    winkit::TResourceStream stream(winkit::HInstance(), name, RT_RCDATA);
    const auto* bytes = static_cast<const char*>(stream.Memory());
    return {bytes, bytes + stream.Size()};
}

// The bytes the launcher should write, assembled independently of it.
std::vector<char> ExpectedImage(const char* movie) {
    std::vector<char> image = ResourceBytes(PlayerResource);
    const std::vector<char> game = ResourceBytes(movie);
    image.insert(image.end(), game.begin(), game.end());
    const player::Trailer trailer = player::projectorTrailer(static_cast<std::uint32_t>(game.size()));
    image.insert(image.end(), trailer.begin(), trailer.end());
    return image;
}

std::vector<char> ReadWholeFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The same bytes in calls of at most chunkSize bytes each, straight from
// the buffer; one call when chunkSize covers them all.
void RawWrite(const std::vector<char>& bytes, std::size_t chunkSize) {
    winkit::FileHandle file(::CreateFileA(ProjectorImageName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw std::runtime_error("the raw write could not create the file");
    for (std::size_t done = 0; done < bytes.size();) {
        const auto count = static_cast<DWORD>(std::min(chunkSize, bytes.size() - done));
        DWORD written = 0;
        if (!::WriteFile(file.get(), bytes.data() + done, count, &written, nullptr) || written != count)
            throw std::runtime_error("the raw write failed");
        done += count;
    }
}

// Replacing a file whose pages are still being written back waits for that
// write-back (ext4 starts it when a truncated file is closed), so each timed
// write would pay for the one before it. A launch comes long after the
// previous one: start every write from a file already on disk.
void SettlePreviousImage() {
    winkit::FileHandle file(
        ::CreateFileA(ProjectorImageName, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) ::FlushFileBuffers(file.get());
}

// The player that LaunchGame started: our child running the projector image.
DWORD FindPlayerProcess() {
    winkit::FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32First(snapshot.get(), &entry); more; more = ::Process32Next(snapshot.get(), &entry)) {
        if (entry.th32ParentProcessID == ::GetCurrentProcessId() && _stricmp(entry.szExeFile, ProjectorImageName) == 0)
            return entry.th32ProcessID;
    }
    return 0;
}

bool HasVisibleWindow(DWORD processId) {
    struct Search {
        DWORD processId;
        bool found;
    } search{processId, false};
    ::EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(context);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner == search.processId && ::IsWindowVisible(window)) search.found = true;
            return !search.found;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// LaunchGame on a thread of its own, as the user-interface thread would run
// it, held at a gate so that the thread's stack is already in the baseline.
class GatedLaunch {
public:
    explicit GatedLaunch(const char* movie)
        : movie_(movie),
          gate_(::CreateEventA(nullptr, TRUE, FALSE, nullptr)),
          thread_(::CreateThread(nullptr, 0, &GatedLaunch::Run, this, 0, nullptr)) {}
    GatedLaunch(const GatedLaunch&) = delete;
    GatedLaunch& operator=(const GatedLaunch&) = delete;
    ~GatedLaunch() { Join(); }

    void Open() { ::SetEvent(gate_.get()); }
    void Join() {
        Open();
        ::WaitForSingleObject(thread_.get(), INFINITE);
    }
    const std::string& Failure() const { return failure_; }

private:
    static DWORD WINAPI Run(void* self) {
        auto& launch = *static_cast<GatedLaunch*>(self);
        ::WaitForSingleObject(launch.gate_.get(), INFINITE);
        try {
            LaunchGame(launch.movie_);
        } catch (const std::exception& error) {
            launch.failure_ = error.what();
        }
        return 0;
    }

    const char* movie_;
    std::string failure_;
    winkit::KernelHandle gate_;
    winkit::KernelHandle thread_;
};

// Starts the player, waits until its window shows, samples our memory while
// it runs, and ends it. Returns the sample taken while the player ran.
MemoryFigures MemoryWhilePlayerRuns(GatedLaunch& launch) {
    launch.Open();
    DWORD player = 0;
    const bench::Stopwatch waited;
    while (waited.ElapsedMs() < 20'000 && !(player && HasVisibleWindow(player))) {
        if (!player) player = FindPlayerProcess();
        ::Sleep(10);
    }
    const MemoryFigures during = SampleMemory();
    if (!player) throw std::runtime_error("the player did not start: " + launch.Failure());
    winkit::KernelHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, player));
    ::TerminateProcess(process.get(), 0);
    ::WaitForSingleObject(process.get(), 10'000);
    launch.Join();
    return during;
}

void PrintMemoryRow(const char* label, const MemoryFigures& figures) {
    std::printf("%-32s %12zu %12zu %12zu %12zu %12zu\n", label, figures.privateUsage / 1024,
                figures.privateCommitted / 1024, figures.workingSet / 1024, figures.peakWorkingSet / 1024,
                figures.heapPeak / 1024);
}

long long GrowthKiB(SIZE_T from, SIZE_T to) {
    return (static_cast<long long>(to) - static_cast<long long>(from)) / 1024;
}

void MeasureMemory() {
    GatedLaunch launch(LargestMovie);
    const MemoryFigures start = SampleMemory();
    WriteProjectorImage(LargestMovie);
    const MemoryFigures written = SampleMemory();
    const MemoryFigures running = MemoryWhilePlayerRuns(launch);
    const MemoryFigures ended = SampleMemory();
    if (!launch.Failure().empty()) throw std::runtime_error("LaunchGame failed: " + launch.Failure());

    std::printf(
        "Memory of this process (KiB)     PrivateUsage  priv. commit  working set   peak w.set  C++ heap peak\n");
    PrintMemoryRow("at start", start);
    PrintMemoryRow("after WriteProjectorImage", written);
    PrintMemoryRow("player running (LaunchGame)", running);
    PrintMemoryRow("after the player ended", ended);
    const SIZE_T heapBefore = start.heapPeak;
    const SIZE_T heapDuring = std::max({written.heapPeak, running.heapPeak, ended.heapPeak});
    std::printf("growth, start to player running: private commit %+lld, working set %+lld, C++ heap peak %+lld\n",
                GrowthKiB(start.privateCommitted, running.privateCommitted),
                GrowthKiB(start.workingSet, running.workingSet), GrowthKiB(heapBefore, heapDuring));
    std::printf("(goal: growth well under the player's %zu KiB)\n\n", ResourceBytes(PlayerResource).size() / 1024);
}

template <typename Write>
double TimedWrite(Write write) {
    SettlePreviousImage();
    const bench::Stopwatch watch;
    write();
    return watch.ElapsedMs();
}

void MeasureTime() {
    const std::vector<char> expected = ExpectedImage(LargestMovie);
    WriteProjectorImage(LargestMovie);
    const bool identical = ReadWholeFile(ProjectorImageName) == expected;

    std::vector<double> launcher, raw, rawChunked;
    for (int i = 0; i < WarmUps + Repetitions; ++i) {
        // Alternated, so that a drift of the machine weighs on all alike.
        const double launcherMs = TimedWrite([] { WriteProjectorImage(LargestMovie); });
        const double rawMs = TimedWrite([&] { RawWrite(expected, expected.size()); });
        const double chunkedMs = TimedWrite([&] { RawWrite(expected, winkit::TFileStream::CopyChunkSize); });
        if (i < WarmUps) continue;
        launcher.push_back(launcherMs);
        raw.push_back(rawMs);
        rawChunked.push_back(chunkedMs);
    }

    std::printf(
        "Writing the projector image of \"%s\": %zu bytes (launcher's file identical to the expected "
        "bytes: %s)\n",
        LargestMovie, expected.size(), identical ? "yes" : "NO");
    bench::PrintTimeHeader("");
    bench::PrintTimeRow("WriteProjectorImage", launcher);
    bench::PrintTimeRow("raw: CreateFile, one WriteFile, CloseHandle", raw);
    bench::PrintTimeRow("raw, in WriteFile calls of the copy chunk", rawChunked);
    bench::PrintRatio("WriteProjectorImage / raw", launcher, raw, 1.1);
    bench::PrintRatio("WriteProjectorImage / raw in chunked calls", launcher, rawChunked, 0);
}

}  // namespace

int main() {
    try {
        // Memory first, before this program holds copies of its own for the timing.
        MeasureMemory();
        MeasureTime();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_projector: %s\n", error.what());
        return 1;
    }
}
