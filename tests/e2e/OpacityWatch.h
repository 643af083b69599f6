#pragma once
// Follows a window's whole-window opacity from outside its process: a fade
// of 63 steps is over in a few tens of milliseconds, far too fast for polls
// at a human pace, so a thread asks for the value as fast as the window
// system answers and keeps every change it sees.
#include <gtest/gtest.h>
#include <windows.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class OpacityWatch {
public:
    explicit OpacityWatch(HWND window);
    OpacityWatch(const OpacityWatch&) = delete;
    OpacityWatch& operator=(const OpacityWatch&) = delete;
    ~OpacityWatch() = default;  // the thread stops and is joined first

    // The values seen so far, each one as it replaced the one before.
    std::vector<BYTE> Seen() const;
    // True once the window has gone; the watch then ends by itself.
    bool WindowGone() const;

private:
    void Watch(std::stop_token stop);

    HWND window_;
    mutable std::mutex mutex_;
    std::vector<BYTE> seen_;
    bool gone_ = false;
    std::jthread thread_;  // last: it starts once everything it touches exists
};

// The window's current opacity, or nothing when it is not a layered window
// with an alpha value (or no window at all).
std::optional<BYTE> OpacityOf(HWND window);

// Holds when the values end in a fade that finishes at `last`: a run of at
// least `steps` values, each moving the same way as the one before, all of
// them multiples of 4 and none of them 0 (which would hide the window).
testing::AssertionResult EndsWithFade(const std::vector<BYTE>& seen, bool rising, BYTE last, std::size_t steps);

std::string DescribeOpacities(const std::vector<BYTE>& values);
