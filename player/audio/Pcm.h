#pragma once
// Decoded sound: 16-bit samples, interleaved by channel, at the rate the
// movie gave them. The mixer resamples them to its own rate.

#include "player/format/Records.h"

#include <cstdint>
#include <span>
#include <vector>

namespace player::audio {

// The four rates of the format, in 32.32 fixed-point steps of the mixer's
// 44.1 kHz: each is 44.1 kHz halved 0 to 3 times, so the steps are exact.
inline constexpr int kMixRate = 44100;
std::uint64_t stepOfRate(std::uint8_t rateCode);
double hertzOfRate(std::uint8_t rateCode);

struct Pcm {
    std::vector<std::int16_t> samples;  // interleaved
    int channels = 1;                   // 1 or 2
    std::uint8_t rateCode = 3;          // as format::SoundShape::rateCode
    std::uint32_t hertz = 0;            // the coded data's own rate (MP3); 0: the rate code's

    std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
    // One source frame in 32.32 steps of the mixer's 44.1 kHz, and the rate in Hz.
    std::uint64_t step() const;
    double rate() const;
};

// The coded bytes of a sound in the given shape, decoded. At most maxFrames
// frames come out (a DefineSound's own count; what the bytes hold beyond it
// is left out). MP3 goes through decodeMp3 (Mp3.h), which needs the
// platform's codec; here it, Nellymoser, Speex and codes the format does not
// know give no samples: the sound is silent.
// Damaged data gives what decodes whole before the damage; never throws.
Pcm decodeSound(const format::SoundShape& shape, std::span<const std::uint8_t> data,
                std::size_t maxFrames = SIZE_MAX);

// Adpcm.cpp: the format's ADPCM (2 to 5 bits a code), appended to out.
void decodeAdpcm(std::span<const std::uint8_t> data, int channels, std::size_t maxFrames,
                 std::vector<std::int16_t>& out);

}  // namespace player::audio
