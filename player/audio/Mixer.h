#pragma once
// The mixer: every sound playing, resampled to 44.1 kHz stereo by linear
// interpolation, through its channel transform and envelope, summed and
// saturated to 16 bits. No clock of its own: it makes as many frames as it
// is asked for, so the same calls give the same samples every time.

#include "player/audio/Pcm.h"
#include "player/format/Records.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace player::audio {

// Where each source channel goes: out left = left·ll + right·rl, out right =
// left·lr + right·rr (a mono source feeds both as left and right).
struct Gains {
    float ll = 1, lr = 0, rl = 0, rr = 1;
};

class Mixer {
public:
    using VoiceId = std::uint32_t;
    // More than any movie of the era asks for at once; past it the oldest
    // event sound gives way.
    static constexpr std::size_t kMaxVoices = 64;

    // An event sound. key names the sound (its character id) for SyncStop,
    // SyncNoMultiple and Sound.stop; owner is the clip whose frame, button
    // or Sound object started it. Returns 0 when nothing starts (a stop, a
    // sound already playing under SyncNoMultiple, a silent sound).
    VoiceId start(std::shared_ptr<const Pcm> pcm, const format::SoundInfo& info, const void* owner, std::uint32_t key);
    bool soundPlaying(std::uint32_t key) const;
    bool playing(VoiceId voice) const;
    // key 0: every sound; owner nullptr: every owner.
    void stop(std::uint32_t key, const void* owner);
    void stopVoice(VoiceId voice);
    // Every event sound for which stops(key, owner) says so.
    void stopWhere(const std::function<bool(std::uint32_t key, const void* owner)>& stops);
    void stopAll();
    // The owner is going: its event sounds play on, owned by no one; its stream stops.
    void disown(const void* owner);

    // A timeline's stream: the next frame's block, played after what is
    // queued (restart: the timeline jumped, what was queued goes).
    void streamBlock(const void* owner, std::shared_ptr<const Pcm> block, bool restart);
    void stopStream(const void* owner);
    // 44.1 kHz frames of the owner's stream still queued.
    std::uint64_t streamQueued(const void* owner) const;

    // How each owner's sounds are heard (a Sound object's volume, pan and
    // transform); asked once per owner and mix call. Unset: as recorded.
    void setGains(std::function<Gains(const void* owner)> gains) { gains_ = std::move(gains); }

    // Milliseconds a voice has played of its current loop; where it was when
    // stopped, for a voice stopped lately; -1 when it ended by itself or is unknown.
    double positionMs(VoiceId voice) const;

    // Mixes the next frames into out (interleaved left, right).
    void mix(std::span<std::int16_t> out);
    // Event voices that ended by themselves since the last call, in the order they ended.
    std::vector<VoiceId> takeFinished();

private:
    struct Voice {
        VoiceId id = 0;
        std::uint32_t key = 0;
        const void* owner = nullptr;
        bool stream = false;
        std::shared_ptr<const Pcm> pcm;
        std::deque<std::shared_ptr<const Pcm>> queued;  // a stream's next blocks
        std::uint64_t begin = 0, end = 0;                 // 32.32 source frames
        std::uint64_t at = 0;
        std::uint32_t loopsLeft = 1;
        std::uint64_t played44 = 0;  // output frames since the start, for the envelope
        std::vector<format::SoundEnvelopePoint> envelope;
        bool done = false;
    };

    void render(Voice& voice, float* sum, std::size_t frames);
    Voice* streamOf(const void* owner);
    static double playedMs(const Voice& voice);
    // Takes out the event voices the predicate picks, keeping where they stopped.
    template <typename Picks> void stopEvents(Picks picks);

    // Stopped voices' positions, the latest few (a script asks soon after it stops a sound).
    static constexpr std::size_t kStoppedKept = 256;
    std::deque<std::pair<VoiceId, double>> stoppedAt_;

    std::vector<Voice> voices_;
    std::vector<VoiceId> finished_;
    std::vector<float> sum_;
    std::function<Gains(const void*)> gains_;
    VoiceId next_ = 1;
};

}  // namespace player::audio
