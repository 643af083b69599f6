// The mixer on its own: resampling of each rate, gains, envelope, loops and
// points, saturation, the voice limit, and streams.

#include "player/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

using namespace player::audio;
using player::format::SoundEnvelopePoint;
using player::format::SoundInfo;

namespace {

// Builds a shared source of `frames` identical frames: with `right` set it interleaves left then
// right, so samples holds 2 × frames values, otherwise it is mono. The default rateCode 3 is the
// rate the ramp test plays at one output frame per source sample.
std::shared_ptr<const Pcm> Constant(std::int16_t left, std::optional<std::int16_t> right, std::size_t frames,
                                    std::uint8_t rateCode = 3) {
    auto pcm = std::make_shared<Pcm>();
    pcm->channels = right ? 2 : 1;
    pcm->rateCode = rateCode;
    for (std::size_t i = 0; i < frames; ++i) {
        pcm->samples.push_back(left);
        if (right) pcm->samples.push_back(*right);
    }
    return pcm;
}

// The buffer is interleaved stereo at two values a frame, so its size tells mix how many frames to
// fill.
std::vector<std::int16_t> Mix(Mixer& mixer, std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2);
    mixer.mix(out);
    return out;
}

TEST(AudioMixer, EachRateIsResampledByLinearInterpolation) {
    // A ramp of one step a sample: at 44.1 kHz each source step spreads over
    // 8, 4, 2 or 1 output frames, the values in between on the straight line.
    for (std::uint8_t rateCode = 0; rateCode < 4; ++rateCode) {
        SCOPED_TRACE(int(rateCode));
        auto ramp = std::make_shared<Pcm>();
        ramp->rateCode = rateCode;
        for (int i = 0; i < 100; ++i) ramp->samples.push_back(static_cast<std::int16_t>(i * 256));
        Mixer mixer;
        mixer.start(ramp, SoundInfo{}, nullptr, 1);
        const std::vector<std::int16_t> out = Mix(mixer, 1000);
        // rateCode 0 gives 8 output frames per source step and 3 gives 1; at rateCode 1, for
        // example, output frame 6 lies halfway between 256 and 512, and 256 × 6 / 4 = 384.
        const int spread = 1 << (3 - rateCode);
        // Checking stops at 99 × spread because beyond the last sample there is no next value to
        // interpolate toward; since 256 divides by every spread, the expected values are exact.
        for (int i = 0; i < 99 * spread; ++i) {
            EXPECT_EQ(out[2 * i], 256 * i / spread) << i;
            EXPECT_EQ(out[2 * i + 1], out[2 * i]);
        }
        // After the last sample: silence, and the sound is reported finished.
        EXPECT_EQ(out[2 * 100 * spread], 0);
        // The voice that ran out is reported once through takeFinished.
        EXPECT_EQ(mixer.takeFinished().size(), 1u);
    }
}

TEST(AudioMixer, ATonesFrequencySurvivesResampling) {
    for (std::uint8_t rateCode = 0; rateCode < 4; ++rateCode) {
        SCOPED_TRACE(int(rateCode));
        // One second of a 400 Hz tone at the source's own rate becomes 44,100 output frames, so
        // the left channel should cross zero upward about 400 times.
        const double rate = hertzOfRate(rateCode);
        auto tone = std::make_shared<Pcm>();
        tone->rateCode = rateCode;
        for (int i = 0; i < rate; ++i)
            tone->samples.push_back(static_cast<std::int16_t>(10000 * std::sin(2 * std::numbers::pi * 400 * i / rate)));
        Mixer mixer;
        mixer.start(tone, SoundInfo{}, nullptr, 1);
        const std::vector<std::int16_t> out = Mix(mixer, 44100);
        int rising = 0;
        // Steps of 2 stay on the left channel; a rising crossing is a negative value followed by a
        // non-negative one.
        for (std::size_t i = 2; i < out.size(); i += 2) rising += out[i - 2] < 0 && out[i] >= 0;
        EXPECT_NEAR(rising, 400, 2);
    }
}

// The cases fix the order of Gains: left to left, left to right, right to left, right to right.
// For "both to the left", 10000 + (−4000) = 6000; for "tripled", the right is 9 × (−4000) =
// −36000, clamped to −32768.
TEST(AudioMixer, GainsRouteChannelsAndSumsSaturate) {
    struct Case {
        const char* what;
        Gains gains;
        std::int16_t left, right;  // expected output
    };
    // A stereo source of 10000 left, -4000 right.
    const Case cases[] = {
        {"as recorded", Gains{}, 10000, -4000},
        {"half volume", Gains{0.5f, 0, 0, 0.5f}, 5000, -2000},
        {"panned left", Gains{1, 0, 0, 0}, 10000, 0},
        {"swapped", Gains{0, 1, 1, 0}, -4000, 10000},
        {"both to the left", Gains{1, 0, 1, 0}, 6000, 0},
        {"tripled: saturates", Gains{3, 0, 0, 9}, 30000, -32768},
        {"louder still: saturates", Gains{4, 0, 0, -9}, 32767, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer mixer;
        int owner = 0;
        // The gains callback is keyed on the owner pointer passed to start, so only this sound
        // gets the case's gains.
        mixer.setGains([&](const void* who) { return who == &owner ? c.gains : Gains{}; });
        mixer.start(Constant(10000, -4000, 10), SoundInfo{}, &owner, 1);
        const std::vector<std::int16_t> out = Mix(mixer, 4);
        EXPECT_EQ(out[0], c.left);
        EXPECT_EQ(out[1], c.right);
    }
    // Sums past 16 bits clamp rather than wrap.
    Mixer mixer;
    // The sum is clamped only after all voices are added: 3 × 20000 − 30000 = 30000, whereas
    // clamping the partial sum 60000 to 32767 first would leave 2767.
    for (int i = 0; i < 3; ++i) mixer.start(Constant(20000, std::nullopt, 10), SoundInfo{}, nullptr, 1);
    mixer.start(Constant(-30000, std::nullopt, 10, 2), SoundInfo{}, nullptr, 2);
    EXPECT_EQ(Mix(mixer, 1)[0], 30000);
    Mixer overflow;
    for (int i = 0; i < 40; ++i) overflow.start(Constant(30000, std::nullopt, 10), SoundInfo{}, nullptr, 1);
    EXPECT_EQ(Mix(overflow, 1)[0], 32767);
}

TEST(AudioMixer, SoundInfoPointsLoopsEnvelopeAndSyncs) {
    // Points count 44.1 kHz frames whatever the sound's rate: at 11 kHz, in
    // point 40 is the source's frame 10.
    auto ramp = std::make_shared<Pcm>();
    ramp->rateCode = 1;
    for (int i = 0; i < 30; ++i) ramp->samples.push_back(static_cast<std::int16_t>(100 * i));
    SoundInfo points;
    // At rateCode 1 each source frame spans 4 output frames, so in point 40 is source frame 10
    // (value 1000) and out point 80 is source frame 20.
    points.inPoint = 40;
    points.outPoint = 80;
    points.loops = 2;
    Mixer mixer;
    mixer.start(ramp, points, nullptr, 1);
    std::vector<std::int16_t> out = Mix(mixer, 100);
    EXPECT_EQ(out[0], 1000);
    // Output frame 39 is point 79, source position 19.75, which gives 1900 + 0.75 × 100 = 1975.
    EXPECT_EQ(out[2 * 39], 1975);  // last frame before the out point
    EXPECT_EQ(out[2 * 40], 1000);  // the second time round
    // Two passes of 40 frames each end at output frame 80.
    EXPECT_EQ(out[2 * 80], 0);

    SoundInfo envelope;
    // Reading the expectations, each point is a position, a left level and a right level, with
    // 32768 as full. At frame 50 the left is half of 8000 = 4000, and the right is (32768 + 16384)
    // / 2 = 24576 of 32768, giving 6000.
    envelope.envelope = {SoundEnvelopePoint{0, 0, 32768}, SoundEnvelopePoint{100, 32768, 16384}};
    Mixer shaped;
    shaped.start(Constant(8000, std::nullopt, 300), envelope, nullptr, 1);
    out = Mix(shaped, 200);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 8000);
    EXPECT_EQ(out[2 * 50], 4000);
    EXPECT_EQ(out[2 * 50 + 1], 6000);
    EXPECT_EQ(out[2 * 150], 8000);  // held after the last point
    EXPECT_EQ(out[2 * 150 + 1], 4000);

    Mixer syncs;
    SoundInfo once;
    once.syncNoMultiple = true;
    EXPECT_NE(syncs.start(Constant(1000, std::nullopt, 50), once, nullptr, 7), 0u);
    // With syncNoMultiple, a second start of id 7 while id 7 plays returns 0 and adds no voice; id
    // 8 is unaffected.
    EXPECT_EQ(syncs.start(Constant(1000, std::nullopt, 50), once, nullptr, 7), 0u);
    EXPECT_NE(syncs.start(Constant(1000, std::nullopt, 50), SoundInfo{}, nullptr, 8), 0u);
    SoundInfo stop;
    stop.syncStop = true;
    // A syncStop start carries no samples and silences only the id it names.
    syncs.start(nullptr, stop, nullptr, 7);
    EXPECT_FALSE(syncs.soundPlaying(7));
    EXPECT_TRUE(syncs.soundPlaying(8));
}

TEST(AudioMixer, ManyVoicesAtOnceAndTheOldestGivesWay) {
    Mixer mixer;
    std::vector<Mixer::VoiceId> voices;
    for (std::uint32_t i = 0; i < Mixer::kMaxVoices; ++i)
        voices.push_back(mixer.start(Constant(100, std::nullopt, 1000), SoundInfo{}, nullptr, i + 1));
    // The sum of 100 from every voice shows that all kMaxVoices voices play together.
    EXPECT_EQ(Mix(mixer, 1)[0], 100 * static_cast<int>(Mixer::kMaxVoices));
    // One voice past the limit pushes out the first one started and keeps the second.
    mixer.start(Constant(100, std::nullopt, 1000), SoundInfo{}, nullptr, 999);
    EXPECT_FALSE(mixer.playing(voices.front()));
    EXPECT_TRUE(mixer.playing(voices[1]));
}

TEST(AudioMixer, StreamsPlayTheirBlocksInTurn) {
    Mixer mixer;
    int clip = 0;
    mixer.streamBlock(&clip, Constant(1000, std::nullopt, 10), false);
    mixer.streamBlock(&clip, Constant(2000, std::nullopt, 5, 2), false);  // 10 frames at 44.1 kHz
    // Queued length counts 44.1 kHz frames: 10 at rate 3 plus 5 at rate 2 stretched to 10.
    EXPECT_EQ(mixer.streamQueued(&clip), 20u);
    std::vector<std::int16_t> out = Mix(mixer, 25);
    EXPECT_EQ(out[2 * 9], 1000);
    EXPECT_EQ(out[2 * 10], 2000);
    EXPECT_EQ(out[2 * 19], 2000);
    EXPECT_EQ(out[2 * 20], 0);  // ran dry: the timeline gave no more
    // A jump drops what was queued.
    mixer.streamBlock(&clip, Constant(1000, std::nullopt, 10), false);
    // true marks a jump, which discards the queued 1000 block, so the 3000 block plays at once.
    mixer.streamBlock(&clip, Constant(3000, std::nullopt, 10), true);
    EXPECT_EQ(Mix(mixer, 1)[0], 3000);
    mixer.stopStream(&clip);
    EXPECT_EQ(Mix(mixer, 1)[0], 0);
}

}  // namespace
