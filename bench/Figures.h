#pragma once
// Timing and printing shared by the benchmark programs. They print figures
// for a person to read; nothing here passes or fails.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace bench {

// Wall-clock milliseconds from the performance counter.
class Stopwatch {
public:
    Stopwatch() { ::QueryPerformanceCounter(&start_); }
    double ElapsedMs() const {
        LARGE_INTEGER now, frequency;
        ::QueryPerformanceCounter(&now);
        ::QueryPerformanceFrequency(&frequency);
        return 1000.0 * static_cast<double>(now.QuadPart - start_.QuadPart) / static_cast<double>(frequency.QuadPart);
    }

private:
    LARGE_INTEGER start_;
};

// Processor time of the calling thread, user and kernel, in milliseconds. On
// a machine that others share the wall clock grows with its load; this does
// not, or much less. Its clock ticks too coarsely to time one short frame:
// read it around many.
inline double ThreadCpuMs() {
    FILETIME created, exited, kernel, user;
    if (!::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
    auto ms = [](const FILETIME& t) { return double((std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

struct Summary {
    double median = 0;
    double min = 0;
    double max = 0;
};

// Median rather than mean: one stray scheduling hiccup must not move it.
inline Summary Summarise(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    const std::size_t middle = samples.size() / 2;
    const double median = samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
    return {median, samples.front(), samples.back()};
}

// The frames of a movie, each a step (the timeline and its scripts) and a
// drawing, timed one by one.
struct FrameTimes {
    std::vector<double> steps, draws, frames;  // ms; frame = step + draw
    double cpuMs = 0;                          // this thread's processor time for a frame, the mean
};

template <class Step, class Draw>
FrameTimes TimeFrames(int count, Step&& step, Draw&& draw) {
    FrameTimes times;
    const double cpuStart = ThreadCpuMs();
    for (int i = 0; i < count; ++i) {
        const Stopwatch stepping;
        step();
        times.steps.push_back(stepping.ElapsedMs());
        const Stopwatch drawing;
        draw();
        times.draws.push_back(drawing.ElapsedMs());
        times.frames.push_back(times.steps.back() + times.draws.back());
    }
    if (count > 0) times.cpuMs = (ThreadCpuMs() - cpuStart) / count;
    return times;
}

inline void PrintTimeHeader(const char* what) {
    std::printf("%-44s %5s %10s %10s %10s\n", what, "runs", "median ms", "min ms", "max ms");
}

inline void PrintTimeRow(const char* label, const std::vector<double>& samples) {
    const Summary summary = Summarise(samples);
    std::printf("%-44s %5zu %10.3f %10.3f %10.3f\n", label, samples.size(), summary.median, summary.min, summary.max);
}

inline void PrintRatio(const char* label, const std::vector<double>& ours, const std::vector<double>& reference,
                       double goal) {
    const Summary a = Summarise(ours), b = Summarise(reference);
    std::printf("%-44s median %.2fx, min %.2fx", label, a.median / b.median, a.min / b.min);
    if (goal > 0) std::printf("  (goal: within %.1fx)", goal);
    std::printf("\n");
}

}  // namespace bench
