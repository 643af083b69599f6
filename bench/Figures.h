#pragma once
// Timing and printing shared by the benchmark programs. They print figures
// for a person to read; nothing here passes or fails.
#include <windows.h>

#include <algorithm>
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
