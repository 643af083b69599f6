#include "player/app/FrameClock.h"

#include <algorithm>

namespace player::app {

FrameClock::FrameClock(std::uint16_t rate, std::int64_t ticksPerSecond, std::int64_t start)
    : rate_(rate == 0 ? kFullSpeedRate : rate), ticksPer256s_(ticksPerSecond * 256), origin_(start) {}

// Rounded up, so that a frame never runs before its time.
std::int64_t FrameClock::dueAt(std::int64_t frame) const {
    return origin_ + (frame * ticksPer256s_ + rate_ - 1) / rate_;
}

FrameClock::Turn FrameClock::poll(std::int64_t now) {
    if (now < dueAt(next_)) return {0, dueAt(next_)};
    // The last frame due by now: dueAt(k) <= now exactly when k·ticksPer256s <= (now - origin)·rate.
    const std::int64_t lastDue = (now - origin_) * rate_ / ticksPer256s_;
    const std::int64_t due = lastDue - next_ + 1;
    const int frames = static_cast<int>(std::min<std::int64_t>(due, kMostFramesATurn));
    if (due > kMostFramesATurn) {
        // Too far behind: start counting again from now.
        origin_ = now;
        next_ = 1;
    } else {
        next_ = lastDue + 1;
    }
    // Every rate_ frames take exactly 256 seconds: moving the origin by that
    // keeps the products above small however long the movie plays.
    if (next_ >= rate_) {
        const std::int64_t spans = next_ / rate_;
        origin_ += spans * ticksPer256s_;
        next_ -= spans * rate_;
    }
    return {frames, dueAt(next_)};
}

}  // namespace player::app
