/*
 * Mixes one-shot sounds and per-owner streams into interleaved 16-bit stereo. Each voice keeps a
 * 32.32 fixed-point position between begin and end in its current Pcm, advanced by that Pcm's step
 * once per mixed frame; start makes sound voices with in and out points, loops and an envelope,
 * while streamBlock gives each owner one stream voice that plays its queued blocks in turn. mix
 * renders every voice into a float sum, drops the voices that ran out and records the ids of
 * finished sounds for takeFinished. The stop calls reach sound voices only, through stopEvents,
 * which keeps each stopped voice's played time so positionMs can still answer; streams leave
 * through stopStream, stopVoice and stopAll. Ids skip 0, which start returns when nothing starts.
 */
#include "player/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace player::audio {
namespace {

// Turns the low 32 bits of a position into a fraction in [0, 1).
constexpr float kFraction = 1.0f / 4294967296.0f;
// A point level of 32768 plays at full volume.
constexpr float kEnvelopeFull = 32768.0f;

// The envelope's level at t (44.1 kHz frames since the sound started),
// straight lines between its points, flat before the first and after the last.
void envelopeAt(const std::vector<format::SoundEnvelopePoint>& points, std::uint64_t t, float& left, float& right) {
    // points must not be empty; render calls this only for a non-empty envelope.
    if (t <= points.front().position44) {
        left = points.front().left / kEnvelopeFull;
        right = points.front().right / kEnvelopeFull;
        return;
    }
    for (std::size_t k = 1; k < points.size(); ++k) {
        const auto& a = points[k - 1];
        const auto& b = points[k];
        if (t >= b.position44) continue;
        // With a at 0 (level 0) and b at 100 (level 32768), t = 25 gives f = 0.25 and a level of
        // 0.25.
        const float f = static_cast<float>(t - a.position44) / static_cast<float>(b.position44 - a.position44);
        left = (a.left + (b.left - a.left) * f) / kEnvelopeFull;
        right = (a.right + (b.right - a.right) * f) / kEnvelopeFull;
        return;
    }
    left = points.back().left / kEnvelopeFull;
    right = points.back().right / kEnvelopeFull;
}

}  // namespace

Mixer::VoiceId Mixer::start(std::shared_ptr<const Pcm> pcm, const format::SoundInfo& info, const void* owner,
                            std::uint32_t key) {
    // A stop-sync sound stops every voice with its key, whatever its owner, and plays nothing.
    if (info.syncStop) {
        stop(key, nullptr);
        return 0;
    }
    if (info.syncNoMultiple && soundPlaying(key)) return 0;
    if (!pcm || pcm->frames() == 0) return 0;
    const std::uint64_t step = pcm->step();
    Voice voice;
    voice.id = next_++;
    // Skipping 0 on wrap keeps 0 free to mean no voice.
    if (next_ == 0) next_ = 1;
    voice.key = key;
    voice.owner = owner;
    voice.end = static_cast<std::uint64_t>(pcm->frames()) << 32;
    // Points past 2^31 frames lie past any sound's end; bounded so the product fits.
    const auto scaled = [step](std::uint32_t point44) { return std::min<std::uint64_t>(point44, 0x7FFFFFFF) * step; };
    // Points count mixed frames, so times step gives a source position: at step 1 << 30, point
    // 4410 lands on source frame 1102.5.
    if (info.outPoint) voice.end = std::min(voice.end, scaled(*info.outPoint));
    // Clamping begin to end makes an in point past the out point give begin == end, which the next
    // line rejects.
    if (info.inPoint) voice.begin = std::min(voice.end, scaled(*info.inPoint));
    if (voice.begin >= voice.end) return 0;
    voice.at = voice.begin;
    // A loop count of 0 still plays once.
    voice.loopsLeft = std::max<std::uint32_t>(info.loops, 1);
    voice.envelope = info.envelope;
    voice.pcm = std::move(pcm);
    // When full, the earliest sound voice in the vector is evicted and its stop recorded; if every
    // voice is a stream, the new sound is dropped.
    if (voices_.size() >= kMaxVoices) {
        const auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.stream; });
        if (oldest == voices_.end()) return 0;
        const VoiceId gone = oldest->id;
        stopEvents([gone](const Voice& v) { return v.id == gone; });
    }
    voices_.push_back(std::move(voice));
    return voices_.back().id;
}

bool Mixer::soundPlaying(std::uint32_t key) const {
    // Stream voices never match a sound key.
    return std::any_of(voices_.begin(), voices_.end(), [key](const Voice& v) { return !v.stream && v.key == key; });
}

bool Mixer::playing(VoiceId voice) const {
    return std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
}

template <typename Picks> void Mixer::stopEvents(Picks picks) {
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.stream || !picks(v)) return false;
        // The stop log keeps at most kStoppedKept entries, dropping the earliest.
        stoppedAt_.emplace_back(v.id, playedMs(v));
        if (stoppedAt_.size() > kStoppedKept) stoppedAt_.pop_front();
        return true;
    });
}

void Mixer::stop(std::uint32_t key, const void* owner) {
    // A key of 0 matches every key and a null owner every owner.
    stopEvents([&](const Voice& v) { return (key == 0 || v.key == key) && (!owner || v.owner == owner); });
}

void Mixer::stopVoice(VoiceId voice) {
    stopEvents([voice](const Voice& v) { return v.id == voice; });
    // This second pass also removes the voice when it is a stream, which stopEvents skips.
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void Mixer::stopWhere(const std::function<bool(std::uint32_t, const void*)>& stops) {
    stopEvents([&](const Voice& v) { return stops(v.key, v.owner); });
}

void Mixer::stopAll() {
    stopEvents([](const Voice&) { return true; });
    // Streams are cleared too, with no stop recorded.
    voices_.clear();
}

// The owner's stream ends; its sounds play on with a null owner, so later stops by that owner miss
// them and gains_ sees nullptr.
void Mixer::disown(const void* owner) {
    stopStream(owner);
    for (Voice& v : voices_)
        if (v.owner == owner) v.owner = nullptr;
}

Mixer::Voice* Mixer::streamOf(const void* owner) {
    const auto it = std::find_if(voices_.begin(), voices_.end(),
                                 [owner](const Voice& v) { return v.stream && v.owner == owner; });
    // There is at most one stream per owner, as streamBlock makes one only when none exists.
    return it == voices_.end() ? nullptr : &*it;
}

void Mixer::streamBlock(const void* owner, std::shared_ptr<const Pcm> block, bool restart) {
    if (restart) stopStream(owner);
    if (!block || block->frames() == 0) return;
    if (Voice* voice = streamOf(owner)) {
        // The block plays once render reaches the end of the current one.
        voice->queued.push_back(std::move(block));
        return;
    }
    Voice voice;
    voice.id = next_++;
    if (next_ == 0) next_ = 1;
    voice.owner = owner;
    voice.stream = true;
    voice.end = static_cast<std::uint64_t>(block->frames()) << 32;
    voice.pcm = std::move(block);
    voices_.push_back(std::move(voice));
}

void Mixer::stopStream(const void* owner) {
    std::erase_if(voices_, [owner](const Voice& v) { return v.stream && v.owner == owner; });
}

std::uint64_t Mixer::streamQueued(const void* owner) const {
    const auto it = std::find_if(voices_.begin(), voices_.end(),
                                 [owner](const Voice& v) { return v.stream && v.owner == owner; });
    if (it == voices_.end()) return 0;
    // Source position left over step gives mixed frames left: 1000 frames at step 1 << 31 last
    // 2000 mixed frames.
    std::uint64_t total = it->end > it->at ? (it->end - it->at) / it->pcm->step() : 0;
    for (const auto& block : it->queued) total += (static_cast<std::uint64_t>(block->frames()) << 32) / block->step();
    return total;
}

double Mixer::playedMs(const Voice& voice) {
    // Counts whole source frames since begin in the current pass only, as looping moves at back to
    // begin: 22050 frames at 22050 Hz give 1000 ms.
    return static_cast<double>((voice.at - voice.begin) >> 32) * 1000.0 / voice.pcm->rate();
}

double Mixer::positionMs(VoiceId voice) const {
    const auto it = std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
    if (it != voices_.end()) return playedMs(*it);
    const auto stopped = std::find_if(stoppedAt_.rbegin(), stoppedAt_.rend(), [voice](const auto& s) { return s.first == voice; });
    // -1 when the voice is neither playing nor in the stop log.
    return stopped == stoppedAt_.rend() ? -1 : stopped->second;
}

void Mixer::render(Voice& v, float* sum, std::size_t frames) {
    const Gains g = gains_ ? gains_(v.owner) : Gains{};
    std::uint64_t step = v.pcm->step();
    for (std::size_t i = 0; i < frames; ++i) {
        // A loop, because one step can pass more than one short block or loop region; the
        // overshoot carries into the next block or the next pass.
        while (v.at >= v.end) {
            if (v.stream && !v.queued.empty()) {
                v.at -= v.end;
                v.pcm = std::move(v.queued.front());
                v.queued.pop_front();
                v.begin = 0;
                v.end = static_cast<std::uint64_t>(v.pcm->frames()) << 32;
                step = v.pcm->step();
            } else if (!v.stream && v.loopsLeft > 1) {
                --v.loopsLeft;
                v.at = v.begin + (v.at - v.end);
            } else {
                // done makes mix remove the voice; the rest of this buffer gets nothing from it.
                v.done = true;
                return;
            }
        }
        const Pcm& p = *v.pcm;
        const std::size_t channels = static_cast<std::size_t>(p.channels);
        const std::size_t index = static_cast<std::size_t>(v.at >> 32);
        // The last frame interpolates with itself.
        const std::size_t next = index + 1 < p.frames() ? index + 1 : index;
        const float fraction = static_cast<float>(v.at & 0xFFFFFFFFu) * kFraction;
        const std::int16_t* a = &p.samples[index * channels];
        const std::int16_t* b = &p.samples[next * channels];
        const float left = a[0] + (b[0] - a[0]) * fraction;
        // channels - 1 picks the same sample for mono, which then feeds both sides.
        const float right = a[channels - 1] + (b[channels - 1] - a[channels - 1]) * fraction;
        float levelLeft = 1, levelRight = 1;
        // The envelope follows played44, the mixed frames since start, including every loop, not
        // the source position.
        if (!v.envelope.empty()) envelopeAt(v.envelope, v.played44, levelLeft, levelRight);
        sum[2 * i] += (left * g.ll + right * g.rl) * levelLeft;
        sum[2 * i + 1] += (left * g.lr + right * g.rr) * levelRight;
        v.at += step;
        ++v.played44;
    }
}

void Mixer::mix(std::span<std::int16_t> out) {
    const std::size_t frames = out.size() / 2;
    // Voices sum in float so overlaps clip only once, in the last loop.
    sum_.assign(frames * 2, 0.0f);
    for (Voice& voice : voices_) render(voice, sum_.data(), frames);
    std::erase_if(voices_, [this](const Voice& v) {
        // Only sounds are reported as finished; a stream that runs dry just disappears.
        if (v.done && !v.stream) finished_.push_back(v.id);
        return v.done;
    });
    for (std::size_t i = 0; i < frames * 2; ++i)
        out[i] = static_cast<std::int16_t>(std::lrint(std::clamp(sum_[i], -32768.0f, 32767.0f)));
}

std::vector<Mixer::VoiceId> Mixer::takeFinished() { return std::exchange(finished_, {}); }

}  // namespace player::audio
