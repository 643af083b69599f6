#pragma once
// When the frames of a movie fall due. Frame k is due at start + k periods,
// computed from the frame count rather than added up period by period, so the
// rate holds over any length of play without drift. A caller that comes late
// runs every frame that is due and draws once after them: drawing is what
// gets skipped, not time. Free of Win32: the caller passes the clock's ticks.

#include <cstdint>

namespace player::app {

// The rate a movie that states 0 frames a second plays at. The format's
// documentation reads 0 as "run at full speed"; ours is the fastest rate the
// authoring tools of these movies let an author choose.
inline constexpr std::uint16_t kFullSpeedRate = 120 << 8;

// The most frames one turn runs. A movie whose frames take longer to run than
// their period cannot keep its rate; past this backlog it is dropped, so the
// window stays responsive and the movie slows down instead.
inline constexpr int kMostFramesATurn = 8;

class FrameClock {
public:
    // rate: frames a second in 8.8 fixed point, as the movie's header states it.
    FrameClock(std::uint16_t rate, std::int64_t ticksPerSecond, std::int64_t start);

    struct Turn {
        int frames;           // to run now, then draw once (0: nothing yet)
        std::int64_t nextDue;  // when to ask again
    };
    Turn poll(std::int64_t now);

private:
    std::int64_t dueAt(std::int64_t frame) const;

    std::int64_t rate_;          // 8.8 fixed point, never 0
    std::int64_t ticksPer256s_;  // ticks in 256 seconds: rate_ frames take exactly this long
    std::int64_t origin_;        // when frame 0 of the current count was due
    std::int64_t next_ = 0;      // the next frame to run, counted from origin_
};

}  // namespace player::app
