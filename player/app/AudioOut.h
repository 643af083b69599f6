#pragma once
// The sound device: waveOut at 44.1 kHz, 16-bit stereo, owned by a thread of
// its own, which opens it, keeps a few short buffers queued and closes it.
// The window's thread mixes and hands the samples over (feed); the device
// thread plays what it was handed, silence when nothing came in time. No
// device, or one that fails later: the movie plays on without sound, and no
// one is told. Destroying the object stops the sound at once.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace player::app {

class AudioOut {
public:
    // Frames per device buffer (15 ms), buffers queued, and what is kept
    // handed over beyond them: what is mixed is heard at most about 75 ms
    // later, and the window's thread may be 30 ms late without a gap.
    static constexpr std::size_t kBufferFrames = 662;
    static constexpr int kBuffers = 3;
    static constexpr std::size_t kLeadFrames = 2 * kBufferFrames;

    AudioOut();
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // Frames the device thread wants handed over now to stay ahead (0 when
    // there is no device).
    std::size_t wanted();
    // Interleaved left, right.
    void feed(std::span<const std::int16_t> stereo);

private:
    // What the two threads share. The device thread holds it too, so that a
    // device that is slow to open or close never keeps the window from
    // closing: the destructor waits a moment, then leaves the thread to end
    // by itself.
    struct Shared {
        Shared();
        ~Shared();
        CRITICAL_SECTION lock;
        std::vector<std::int16_t> pending;  // handed over, not yet in a device buffer
        bool stopping = false;
        bool alive = true;      // false once the device is missing or failed
        HANDLE wake = nullptr;  // the device's "a buffer is done", and ours to stop
    };
    static DWORD WINAPI threadMain(void* shared);
    static void run(Shared& shared);
    static void take(Shared& shared, std::int16_t* into, std::size_t samples);

    std::shared_ptr<Shared> shared_;
    HANDLE thread_ = nullptr;
};

}  // namespace player::app
