// The codecs against the project's own fixtures (assets/tools/sound.py):
// uncompressed samples in each width and byte order, and ADPCM at every
// code width against its reference decoding.

#include "e2e/SourceTree.h"
#include "player/audio/Pcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <fstream>
#include <iterator>
#include <vector>

using player::audio::decodeSound;
using player::audio::Pcm;
using player::format::SoundShape;

namespace {

std::vector<std::uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(e2e::SourcePath("tests/fixtures/sounds/" + name), std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::int16_t> Samples(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::int16_t> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return out;
}

TEST(AudioDecode, UncompressedInEachWidthAndOrder) {
    const std::vector<std::uint8_t> sixteen = {0x34, 0x12, 0x00, 0x80, 0xFF, 0x7F, 0x01};  // the odd byte is no sample
    for (std::uint8_t format : {0, 3}) {
        const Pcm mono = decodeSound(SoundShape{format, 1, true, false}, sixteen);
        EXPECT_EQ(mono.samples, (std::vector<std::int16_t>{0x1234, -32768, 32767}));
        EXPECT_EQ(mono.channels, 1);
        EXPECT_EQ(mono.rateCode, 1);
    }
    const Pcm stereo = decodeSound(SoundShape{3, 3, true, true}, sixteen);
    EXPECT_EQ(stereo.frames(), 1u);  // a frame is whole or none
    // Eight-bit samples are unsigned around 128.
    const Pcm eight = decodeSound(SoundShape{0, 0, false, true}, std::vector<std::uint8_t>{128, 255, 0, 192});
    EXPECT_EQ(eight.samples, (std::vector<std::int16_t>{0, 127 * 256, -32768, 64 * 256}));
    // A DefineSound's count bounds what comes out.
    EXPECT_EQ(decodeSound(SoundShape{3, 1, true, false}, sixteen, 2).frames(), 2u);
}

TEST(AudioDecode, AdpcmAtEveryWidthMatchesTheReference) {
    for (int bits = 2; bits <= 5; ++bits)
        for (const bool stereo : {false, true}) {
            const std::string name = "adpcm" + std::to_string(bits) + (stereo ? "_stereo" : "_mono");
            SCOPED_TRACE(name);
            const std::vector<std::int16_t> reference = Samples(ReadFixture(name + ".pcm"));
            const std::vector<std::uint8_t> coded = ReadFixture(name + ".adpcm");
            const std::size_t frames = reference.size() / (stereo ? 2 : 1);
            const Pcm pcm = decodeSound(SoundShape{1, 2, true, stereo}, coded, frames);
            ASSERT_EQ(pcm.samples.size(), reference.size());
            EXPECT_EQ(pcm.samples, reference);
            // And it is the tone that was coded (440 Hz left, 660 Hz right, 0.6 of full scale):
            // the error shrinks as the codes widen.
            double error = 0;
            for (std::size_t i = 0; i < frames; ++i) {
                const double t = static_cast<double>(i) / 22050;
                const double want = 0.6 * 32767 * std::sin(2 * std::numbers::pi * 440 * t);
                if (i > 220 && i + 220 < frames) error += std::pow(pcm.samples[i * pcm.channels] - want, 2);
            }
            error = std::sqrt(error / static_cast<double>(frames - 440));
            EXPECT_LT(error, 2400.0 / (1 << (2 * (bits - 2))) + 60);
        }
}

TEST(AudioDecode, DamagedAdpcmGivesWhatDecodesWhole) {
    const std::vector<std::uint8_t> coded = ReadFixture("adpcm4_mono.adpcm");
    const std::vector<std::int16_t> reference = Samples(ReadFixture("adpcm4_mono.pcm"));
    // Cut inside the second packet: the frames before the cut are the reference's.
    const std::vector<std::uint8_t> cut(coded.begin(), coded.begin() + 2200);
    const Pcm pcm = decodeSound(SoundShape{1, 2, true, false}, cut);
    ASSERT_GT(pcm.samples.size(), 4096u);
    ASSERT_LT(pcm.samples.size(), reference.size());
    EXPECT_TRUE(std::equal(pcm.samples.begin(), pcm.samples.end(), reference.begin()));
    // Too short for a packet header; nothing at all; a channel count the format lacks.
    EXPECT_TRUE(decodeSound(SoundShape{1, 2, true, false}, std::vector<std::uint8_t>{0x40, 1}).samples.empty());
    EXPECT_TRUE(decodeSound(SoundShape{1, 2, true, true}, {}).samples.empty());
}

TEST(AudioDecode, FormatsWithoutADecoderAreSilent) {
    const std::vector<std::uint8_t> bytes(400, 0x55);
    for (std::uint8_t format : {2, 4, 5, 6, 11, 15}) {
        SCOPED_TRACE(int(format));
        EXPECT_TRUE(decodeSound(SoundShape{format, 3, true, true}, bytes).samples.empty());
    }
}

}  // namespace
