/*
 * Polls one window's layered alpha on a background thread, records each change, and judges whether
 * the recorded values end in a fade. OpacityOf reads the value. The jthread started in the
 * constructor runs Watch until its stop token is set or the window vanishes. Watch appends to
 * seen_ and sets gone_ under mutex_, and Seen and WindowGone return copies of them under the same
 * lock. EndsWithFade and DescribeOpacities work on such a copied list afterwards.
 */
#include "OpacityWatch.h"

std::optional<BYTE> OpacityOf(HWND window) {
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    // A window layered only by colour key, without LWA_ALPHA, counts as having no opacity, the
    // same as a failed call.
    if (!GetLayeredWindowAttributes(window, &key, &alpha, &flags) || (flags & LWA_ALPHA) == 0) return std::nullopt;
    return alpha;
}

OpacityWatch::OpacityWatch(HWND window) : window_(window), thread_([this](std::stop_token stop) { Watch(stop); }) {}

std::vector<BYTE> OpacityWatch::Seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

bool OpacityWatch::WindowGone() const {
    std::lock_guard lock(mutex_);
    return gone_;
}

void OpacityWatch::Watch(std::stop_token stop) {
    while (!stop.stop_requested()) {
        const std::optional<BYTE> alpha = OpacityOf(window_);
        // A missing alpha alone does not stop the watch, since the window may not be layered yet;
        // only a handle that is no longer a window ends it.
        if (!alpha && !IsWindow(window_)) {
            std::lock_guard lock(mutex_);
            gone_ = true;
            return;
        }
        if (alpha) {
            std::lock_guard lock(mutex_);
            // Only changes are kept: reads of 255, 252, 252, 248 store [255, 252, 248].
            if (seen_.empty() || seen_.back() != *alpha) seen_.push_back(*alpha);
        }
        // Two cores: leave the launcher and the Wine server their turn.
        SwitchToThread();
    }
}

testing::AssertionResult EndsWithFade(const std::vector<BYTE>& seen, bool rising, BYTE last, std::size_t steps) {
    if (seen.empty() || seen.back() != last)
        return testing::AssertionFailure()
               << "the values do not end at " << int{last} << ": " << DescribeOpacities(seen);
    std::size_t start = seen.size() - 1;
    while (start > 0 && (rising ? seen[start - 1] < seen[start] : seen[start - 1] > seen[start])) --start;
    const std::vector<BYTE> run(seen.begin() + static_cast<std::ptrdiff_t>(start), seen.end());
    if (run.size() < steps)
        return testing::AssertionFailure() << "too few steps before " << int{last} << ": " << DescribeOpacities(seen);
    for (const BYTE value : run) {
        if (value == 0 || value % 4 != 0)
            return testing::AssertionFailure() << "the fade passes " << int{value} << ": " << DescribeOpacities(seen);
    }
    return testing::AssertionSuccess();
}

std::string DescribeOpacities(const std::vector<BYTE>& values) {
    std::string text;
    for (const BYTE value : values) text += (text.empty() ? "" : " ") + std::to_string(value);
    return "[" + text + "]";
}
