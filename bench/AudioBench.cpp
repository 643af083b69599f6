// The sound's cost: processor time to decode and mix one second of output
// with a movie's stream playing (an ADPCM block a frame, 22,050 Hz stereo,
// 12 frames a second, each block decoded as its frame comes) and 8 event
// sounds at once (ADPCM at 11,025 and 22,050 Hz, looping, mono and stereo),
// mixed in the device's 15 ms pieces. Goal: under 3 % of one core. The coded
// bytes are pseudo-random: the decoder does the same work for any codes.

#include "bench/Figures.h"
#include "player/audio/Mixer.h"

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace player::audio;

constexpr int kSeconds = 20;
constexpr int kRuns = 5;
constexpr int kFrameRate = 12;
constexpr std::size_t kPiece = 662;  // the window's mixing step, 15 ms

std::vector<std::uint8_t> adpcm(std::mt19937& random, std::size_t frames, int channels) {
    std::vector<std::uint8_t> bytes((frames * 4 * channels + 22 * channels * (frames / 4096 + 1)) / 8 + 1);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    bytes[0] = static_cast<std::uint8_t>((bytes[0] & 0x3F) | 0x80);  // 4-bit codes
    return bytes;
}

double run(std::mt19937& random) {
    const player::format::SoundShape streamShape{1, 2, true, true};
    std::vector<std::vector<std::uint8_t>> blocks;
    for (int i = 0; i < kFrameRate; ++i) blocks.push_back(adpcm(random, 22050 / kFrameRate, 2));
    std::vector<std::vector<std::uint8_t>> events;
    for (int i = 0; i < 8; ++i) events.push_back(adpcm(random, 11025 * (1 + i % 3), 1 + i % 2));

    const double started = bench::ThreadCpuMs();
    Mixer mixer;
    int clip = 0;
    player::format::SoundInfo looping;
    looping.loops = 1000;
    for (int i = 0; i < 8; ++i) {
        const player::format::SoundShape shape{1, static_cast<std::uint8_t>(1 + i % 2), true, i % 2 == 1};
        mixer.start(std::make_shared<const Pcm>(decodeSound(shape, events[i])), looping, nullptr, i + 1);
    }
    std::vector<std::int16_t> out(2 * kPiece);
    std::size_t mixed = 0;
    const std::size_t total = static_cast<std::size_t>(kSeconds) * kMixRate;
    int frame = 0;
    while (mixed < total) {
        // A frame's block arrives when the output reaches the frame's time.
        while (static_cast<std::size_t>(frame) * kMixRate / kFrameRate <= mixed) {
            const auto& block = blocks[static_cast<std::size_t>(frame) % blocks.size()];
            mixer.streamBlock(&clip, std::make_shared<const Pcm>(decodeSound(streamShape, block)), false);
            ++frame;
        }
        mixer.mix(out);
        mixed += kPiece;
    }
    return (bench::ThreadCpuMs() - started) / kSeconds;
}

}  // namespace

int main() {
    std::mt19937 random(1234);
    std::vector<double> perSecond;
    for (int i = 0; i < kRuns; ++i) perSecond.push_back(run(random));
    const bench::Summary s = bench::Summarise(perSecond);
    std::printf("bench_audio: a stream + 8 event sounds, ADPCM, %d s of 44.1 kHz stereo, %d runs\n", kSeconds, kRuns);
    std::printf("processor time per second of sound: median %.2f ms (min %.2f, max %.2f) = %.2f %% of one core "
                "(goal under 3 %%: %s)\n",
                s.median, s.min, s.max, s.median / 10, s.median / 10 < 3 ? "met" : "MISSED");
    return 0;
}
