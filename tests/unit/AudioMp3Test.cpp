// MP3: the frame headers read, the frames of a sound or stream found across
// the pieces they come in, damage heard as one frame of silence, and the
// system's codec against the known tones of the fixtures that
// assets/tools/make_sound_fixtures.py made with lame.

#include "e2e/SourceTree.h"
#include "player/app/AcmMp3.h"
#include "player/audio/Mp3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

using player::audio::decodeMp3;
using player::audio::Mp3Codec;
using player::audio::Mp3Frame;
using player::audio::mp3Frame;
using player::audio::Mp3Stream;
using player::audio::Pcm;

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Mp3Header, EachVersionRateAndModeAndTheHeadersThatAreNoFrame) {
    struct Case {
        Bytes header;
        int version;
        std::uint32_t hertz;
        int channels;
        std::size_t bytes, samples;
    };
    const Case frames[] = {
        {{0xFF, 0xFB, 0x90, 0x64}, 1, 44100, 2, 417, 1152},  // 128 kbit/s, joint stereo
        {{0xFF, 0xFB, 0x92, 0xC0}, 1, 44100, 1, 418, 1152},  // padded, mono
        {{0xFF, 0xFA, 0x94, 0x00}, 1, 48000, 2, 384, 1152},  // with a checksum
        {{0xFF, 0xFB, 0x58, 0x80}, 1, 32000, 2, 288, 1152},  // 64 kbit/s, dual channel
        {{0xFF, 0xF3, 0x80, 0xC4}, 2, 22050, 1, 208, 576},   // 64 kbit/s
        {{0xFF, 0xF3, 0x44, 0x00}, 2, 24000, 2, 96, 576},    // 32 kbit/s
        {{0xFF, 0xF3, 0x48, 0x00}, 2, 16000, 2, 144, 576},
        {{0xFF, 0xE3, 0x40, 0x00}, 25, 11025, 2, 208, 576},  // 32 kbit/s
        {{0xFF, 0xE3, 0x44, 0x40}, 25, 12000, 2, 192, 576},
        {{0xFF, 0xE3, 0x28, 0xC0}, 25, 8000, 1, 144, 576},   // 16 kbit/s
    };
    for (const Case& c : frames) {
        SCOPED_TRACE(c.hertz);
        const auto frame = mp3Frame(c.header);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->version, c.version);
        EXPECT_EQ(frame->hertz, c.hertz);
        EXPECT_EQ(frame->channels, c.channels);
        EXPECT_EQ(frame->bytes, c.bytes);
        EXPECT_EQ(frame->samples, c.samples);
    }
    const Bytes none[] = {
        {0xFF, 0xFB, 0x90},        // too short
        {0xFE, 0xFB, 0x90, 0x64},  // no sync
        {0xFF, 0xEB, 0x90, 0x64},  // reserved version
        {0xFF, 0xFD, 0x90, 0x64},  // Layer II
        {0xFF, 0xFB, 0x00, 0x64},  // free bit rate
        {0xFF, 0xFB, 0xF0, 0x64},  // bad bit rate
        {0xFF, 0xFB, 0x9C, 0x64},  // reserved rate
        {0xFF, 0xFB, 0x90, 0x66},  // reserved emphasis
    };
    for (const Bytes& header : none) EXPECT_FALSE(mp3Frame(header)) << int(header.size() > 1 ? header[1] : 0);
}

// A 64 kbit/s MPEG-2 mono frame at 22,050 Hz whose body holds its number; the
// codec below answers each with 576 samples of that number.
Bytes Frame(std::uint8_t number, std::uint8_t rateBits = 0x80) {
    Bytes frame(208, number);
    frame[0] = 0xFF, frame[1] = 0xF3, frame[2] = rateBits, frame[3] = 0xC4;
    return frame;
}

class NumberCodec : public Mp3Codec {
public:
    explicit NumberCodec(int holds = 0) : holds_(holds) {}
    bool decode(std::span<const std::uint8_t> frame, std::vector<std::int16_t>& out) override {
        if (frame[4] == 0xEE) return false;  // a frame the codec refuses
        held_.push_back(frame[4]);
        if (holds_ > 0) {  // held back until the next frame comes
            --holds_;
            return true;
        }
        for (const std::uint8_t number : held_) out.insert(out.end(), 576, static_cast<std::int16_t>(number));
        held_.clear();
        return true;
    }

private:
    int holds_;
    std::vector<std::uint8_t> held_;
};

// The number each 576-sample frame of the output holds (-1 when they differ).
std::vector<int> Numbers(const Pcm& pcm) {
    std::vector<int> numbers;
    for (std::size_t at = 0; at < pcm.samples.size(); at += 576) {
        int number = pcm.samples[at];
        for (std::size_t i = at; i < std::min(at + 576, pcm.samples.size()); ++i)
            if (pcm.samples[i] != number) number = -1;
        numbers.push_back(number);
    }
    return numbers;
}

Bytes Start(const Bytes& bytes, std::size_t count) { return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count)}; }

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(Mp3Stream, FramesAcrossPiecesAndDamageAsOneFrameOfSilence) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::vector<int> numbers;
        int holds = 0;
    };
    const Bytes garbage = {0x12, 0xFF, 0x00, 0xFF, 0xFB, 0x34};
    const Case cases[] = {
        {"whole frames", Join({Frame(1), Frame(2), Frame(3)}), {1, 2, 3}},
        {"damaged bytes between frames", Join({Frame(1), garbage, Frame(2)}), {1, 0, 2}},
        // The codec gets it with the start of the next, whose rest is damage.
        {"a frame cut short", Join({Frame(1), Start(Frame(2), 100), Frame(3)}), {1, 2, 0}},
        {"a frame of another rate", Join({Frame(1), Frame(2, 0x84), Frame(3)}), {1, 0, 3}},
        {"a frame the codec refuses", Join({Frame(1), Frame(0xEE), Frame(3)}), {1, 0, 3}},
        {"bytes before the first frame", Join({Bytes{0x12, 0x34, 0xFF}, Frame(1), Frame(2)}), {1, 2}},
        {"a codec that holds the first frame back", Join({Frame(1), Frame(2), Frame(3)}), {1, 2, 3}, 1},
        {"the last frame unfinished", Join({Frame(1), Start(Frame(2), 100)}), {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto opener = [&c](const Mp3Frame&) { return std::make_unique<NumberCodec>(c.holds); };
        // All at once, and in pieces of 61 bytes that cut through headers and frames.
        Pcm whole;
        Mp3Stream(opener).append(c.bytes, whole);
        EXPECT_EQ(Numbers(whole), c.numbers);
        EXPECT_EQ(whole.hertz, 22050u);
        EXPECT_EQ(whole.channels, 1);
        Pcm pieces;
        Mp3Stream stream(opener);
        for (std::size_t at = 0; at < c.bytes.size(); at += 61)
            stream.append(std::span(c.bytes).subspan(at, std::min<std::size_t>(61, c.bytes.size() - at)), pieces);
        EXPECT_EQ(pieces.samples, whole.samples);
    }
}

TEST(Mp3Stream, WithoutACodecTheFramesAreSilentForTheirLength) {
    const Bytes bytes = Join({Frame(1), Frame(2)});
    const Pcm pcm = decodeMp3(bytes, [](const Mp3Frame&) { return nullptr; }, 0, SIZE_MAX);
    EXPECT_EQ(pcm.samples, std::vector<std::int16_t>(1152, 0));
    EXPECT_TRUE(decodeMp3(Bytes(500, 0xFF), {}, 0, SIZE_MAX).samples.empty());
}

TEST(Mp3Stream, ASoundLeavesOutItsSeekSamplesAndKeepsItsCount) {
    const auto opener = [](const Mp3Frame&) { return std::make_unique<NumberCodec>(); };
    const Bytes bytes = Join({Frame(1), Frame(2), Frame(3)});
    const Pcm pcm = decodeMp3(bytes, opener, 500, 700);
    ASSERT_EQ(pcm.samples.size(), 700u);
    EXPECT_EQ(pcm.samples[0], 1);
    EXPECT_EQ(pcm.samples[75], 1);
    EXPECT_EQ(pcm.samples[76], 2);
    EXPECT_EQ(pcm.samples[699], 3);
    EXPECT_TRUE(decodeMp3(bytes, opener, 5000, SIZE_MAX).samples.empty());
}

Bytes ReadFixture(const std::string& name) {
    std::ifstream in(e2e::SourcePath("tests/fixtures/sounds/" + name), std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Fit {
    double amplitude = 0;
    double snrDb = 0;
};

// The sine of the given frequency that best fits the middle half of one
// channel, and how far above what is left over it stands.
Fit FitTone(const Pcm& pcm, int channel, double hertz) {
    const std::size_t channels = static_cast<std::size_t>(pcm.channels);
    const std::size_t from = pcm.frames() / 4, to = pcm.frames() * 3 / 4;
    double s = 0, c = 0;
    const double w = 2 * std::numbers::pi * hertz / pcm.rate();
    for (std::size_t i = from; i < to; ++i) {
        const double x = pcm.samples[i * channels + static_cast<std::size_t>(channel)];
        s += x * std::sin(w * static_cast<double>(i));
        c += x * std::cos(w * static_cast<double>(i));
    }
    const double n = static_cast<double>(to - from);
    s *= 2 / n, c *= 2 / n;
    double signal = 0, rest = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double fitted = s * std::sin(w * static_cast<double>(i)) + c * std::cos(w * static_cast<double>(i));
        const double x = pcm.samples[i * channels + static_cast<std::size_t>(channel)];
        signal += fitted * fitted;
        rest += (x - fitted) * (x - fitted);
    }
    return {std::hypot(s, c), 10 * std::log10(signal / std::max(rest, 1.0))};
}

TEST(Mp3SystemCodec, EachRateAndModeGivesItsTones) {
    // Rate, lame's mode: every rate of MPEG-1, 2 and 2.5, and mono, stereo,
    // joint (mid/side) and dual channel among them.
    const std::pair<int, const char*> fixtures[] = {
        {44100, "j"}, {48000, "s"}, {32000, "m"}, {44100, "f"}, {22050, "d"},
        {24000, "m"}, {16000, "j"}, {11025, "s"}, {12000, "f"}, {8000, "m"},
    };
    constexpr double kTones[] = {440, 660};
    // lame codes the tones about 5 % below their level (mpg123 hears the same).
    constexpr double kAmplitude = 0.5 * 32767 * 0.95;
    for (const auto& [hertz, mode] : fixtures) {
        const std::string name = "mp3_" + std::to_string(hertz) + "_" + mode + ".mp3";
        SCOPED_TRACE(name);
        const Pcm pcm = decodeMp3(ReadFixture(name), player::app::openAcmMp3, 0, SIZE_MAX);
        EXPECT_EQ(pcm.hertz, static_cast<std::uint32_t>(hertz));
        EXPECT_EQ(pcm.channels, std::string(mode) == "m" ? 1 : 2);
        // Half a second and the encoder's delay, in whole frames.
        EXPECT_GE(pcm.frames(), static_cast<std::size_t>(hertz / 2));
        EXPECT_LE(pcm.frames(), static_cast<std::size_t>(hertz / 2 + 3 * 1152));
        for (int channel = 0; channel < pcm.channels; ++channel) {
            SCOPED_TRACE(channel);
            const Fit fit = FitTone(pcm, channel, kTones[channel]);
            EXPECT_NEAR(fit.amplitude, kAmplitude, kAmplitude * 0.05);
            EXPECT_GT(fit.snrDb, 25);
        }
    }
}

TEST(Mp3SystemCodec, ADamagedStreamPlaysOnWithSilenceWhereItWasHit) {
    Bytes bytes = ReadFixture("mp3_44100_j.mp3");
    const Pcm whole = decodeMp3(bytes, player::app::openAcmMp3, 0, SIZE_MAX);
    // Frame headers and the bytes after them overwritten in the middle.
    for (std::size_t at = bytes.size() / 2; at < bytes.size() / 2 + 600; ++at) bytes[at] = static_cast<std::uint8_t>(at * 7);
    const Pcm damaged = decodeMp3(bytes, player::app::openAcmMp3, 0, SIZE_MAX);
    EXPECT_GE(damaged.frames(), whole.frames() - 2 * 1152);
    EXPECT_LE(damaged.frames(), whole.frames());
    // The first quarter as before.
    const std::size_t quarter = whole.samples.size() / 4;
    EXPECT_TRUE(std::equal(whole.samples.begin(), whole.samples.begin() + static_cast<std::ptrdiff_t>(quarter),
                           damaged.samples.begin()));
    // Whatever the codec makes of the rest, it is audio: the bytes of a
    // whole garbage frame never reach the codec.
    Bytes noise(20000);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    const Pcm none = decodeMp3(noise, player::app::openAcmMp3, 0, SIZE_MAX);
    EXPECT_EQ(none.samples.size() % static_cast<std::size_t>(none.channels), 0u);
}

}  // namespace
