// The sound's cost: processor time to decode and mix one second of output
// with a movie's stream playing (a block a frame, 12 frames a second, each
// block decoded as its frame comes) and 8 event sounds at once (looping, mono
// and stereo), mixed in the device's 15 ms pieces. Goal: under 3 % of one
// core. Twice: in ADPCM (22,050 Hz stereo stream, events at 11,025 and
// 22,050 Hz; the coded bytes pseudo-random, as the decoder does the same work
// for any codes), and in MP3 through the system's codec (the lame fixtures of
// the tests: a 44.1 kHz 128 kbit/s joint stereo stream, events at each rate).
//
// Then the MP3 codec's accuracy: each fixture's decoding against its known
// tones (the level and how far the best-fitting sine stands above the rest),
// and, given a folder of reference decodings (mpg123 -s of each fixture, as
// <name>.raw), the largest and the RMS difference from them.

#include "bench/Figures.h"
#include "bench/Files.h"
#include "player/app/AcmMp3.h"
#include "player/audio/Mixer.h"
#include "player/audio/Mp3.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>
#include <string>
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

using Bytes = std::vector<std::uint8_t>;

std::filesystem::path fixture(const std::string& name) {
    return bench::WindowsPath(JATEKOK_SOURCE_DIR "/tests/fixtures/sounds/" + name);
}

const char* const kEventFixtures[] = {"mp3_11025_s", "mp3_22050_d", "mp3_24000_m", "mp3_44100_f",
                                      "mp3_8000_m",  "mp3_16000_j", "mp3_32000_m", "mp3_48000_s"};
const char* const kAllFixtures[] = {"mp3_44100_j", "mp3_48000_s", "mp3_32000_m", "mp3_44100_f", "mp3_22050_d",
                                    "mp3_24000_m", "mp3_16000_j", "mp3_11025_s", "mp3_12000_f", "mp3_8000_m"};

double runMp3() {
    const Bytes stream = bench::ReadAll(fixture("mp3_44100_j.mp3"));
    std::vector<Bytes> events;
    for (const char* name : kEventFixtures) events.push_back(bench::ReadAll(fixture(std::string(name) + ".mp3")));
    // A frame's share of the stream's bytes (128 kbit/s), taken round the fixture again and again.
    const std::size_t blockBytes = 128000 / 8 / kFrameRate;

    const double started = bench::ThreadCpuMs();
    Mixer mixer;
    int clip = 0;
    player::format::SoundInfo looping;
    looping.loops = 1000;
    for (std::size_t i = 0; i < events.size(); ++i)
        mixer.start(std::make_shared<const Pcm>(decodeMp3(events[i], player::app::openAcmMp3, 0, SIZE_MAX)), looping,
                    nullptr, static_cast<std::uint32_t>(i + 1));
    Mp3Stream decoder(player::app::openAcmMp3);
    std::vector<std::int16_t> out(2 * kPiece);
    std::size_t mixed = 0, read = 0;
    const std::size_t total = static_cast<std::size_t>(kSeconds) * kMixRate;
    int frame = 0;
    Bytes block(blockBytes);
    while (mixed < total) {
        while (static_cast<std::size_t>(frame) * kMixRate / kFrameRate <= mixed) {
            for (auto& b : block) b = stream[read++ % stream.size()];
            Pcm pcm;
            decoder.append(block, pcm);
            mixer.streamBlock(&clip, std::make_shared<const Pcm>(std::move(pcm)), false);
            ++frame;
        }
        mixer.mix(out);
        mixed += kPiece;
    }
    return (bench::ThreadCpuMs() - started) / kSeconds;
}

// The best-fitting sine of the given frequency over the middle half of one channel.
void fitTone(const Pcm& pcm, int channel, double hertz, double& amplitude, double& snrDb) {
    const std::size_t channels = static_cast<std::size_t>(pcm.channels);
    const std::size_t from = pcm.frames() / 4, to = pcm.frames() * 3 / 4;
    const double w = 2 * std::numbers::pi * hertz / pcm.rate();
    double s = 0, c = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double x = pcm.samples[i * channels + static_cast<std::size_t>(channel)];
        s += x * std::sin(w * static_cast<double>(i)), c += x * std::cos(w * static_cast<double>(i));
    }
    s *= 2.0 / static_cast<double>(to - from), c *= 2.0 / static_cast<double>(to - from);
    double signal = 0, rest = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double fitted = s * std::sin(w * static_cast<double>(i)) + c * std::cos(w * static_cast<double>(i));
        const double x = pcm.samples[i * channels + static_cast<std::size_t>(channel)];
        signal += fitted * fitted, rest += (x - fitted) * (x - fitted);
    }
    amplitude = std::hypot(s, c);
    snrDb = 10 * std::log10(signal / std::max(rest, 1.0));
}

void accuracy(const char* references) {
    std::printf("MP3 through the system's codec, against the fixtures' tones (440 Hz left, 660 Hz right, level 16384)%s\n",
                references ? " and the reference decodings given" : "");
    for (const char* name : kAllFixtures) {
        const Pcm pcm = decodeMp3(bench::ReadAll(fixture(std::string(name) + ".mp3")), player::app::openAcmMp3, 0, SIZE_MAX);
        std::printf("  %-12s %zu frames", name, pcm.frames());
        for (int channel = 0; channel < pcm.channels; ++channel) {
            double amplitude = 0, snr = 0;
            fitTone(pcm, channel, channel ? 660 : 440, amplitude, snr);
            std::printf("  %s: level %.0f, %.1f dB above the rest", channel ? "right" : "left", amplitude, snr);
        }
        if (references) {
            const std::filesystem::path folder = references[0] == '/' ? bench::WindowsPath(references) : references;
            const Bytes raw = bench::ReadAll(folder / (std::string(name) + ".raw"));
            const std::size_t n = std::min(raw.size() / 2, pcm.samples.size());
            double most = 0, squares = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const double d = pcm.samples[i] - static_cast<std::int16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
                most = std::max(most, std::fabs(d)), squares += d * d;
            }
            std::printf("  reference: %zu of %zu samples compared, largest difference %.0f, RMS %.2f", n,
                        raw.size() / 2, most, n ? std::sqrt(squares / static_cast<double>(n)) : 0.0);
        }
        std::printf("\n");
    }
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


void report(const char* codec, const std::vector<double>& perSecond) {
    const bench::Summary s = bench::Summarise(perSecond);
    std::printf("bench_audio: a stream + 8 event sounds, %s, %d s of 44.1 kHz stereo, %d runs\n", codec, kSeconds, kRuns);
    std::printf("processor time per second of sound: median %.2f ms (min %.2f, max %.2f) = %.2f %% of one core "
                "(goal under 3 %%: %s)\n",
                s.median, s.min, s.max, s.median / 10, s.median / 10 < 3 ? "met" : "MISSED");
}

}  // namespace

// bench_audio [FOLDER]: FOLDER holds reference decodings of the MP3 fixtures.
int main(int argc, char** argv) {
    std::mt19937 random(1234);
    std::vector<double> adpcm, mp3;
    for (int i = 0; i < kRuns; ++i) adpcm.push_back(run(random));
    report("ADPCM", adpcm);
    for (int i = 0; i < kRuns; ++i) mp3.push_back(runMp3());
    report("MP3 (the system's codec)", mp3);
    accuracy(argc > 1 ? argv[1] : nullptr);
    return 0;
}
