#pragma once
#include <windows.h>

#include <chrono>

namespace rig {

// Polls until the predicate holds (true) or the time runs out (false). The
// predicate is asked once more at the end, so a slow step cannot lose a success.
template <class Predicate>
bool WaitUntil(Predicate&& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds step = std::chrono::milliseconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        Sleep(static_cast<DWORD>(step.count()));
    }
    return done();
}

}  // namespace rig
