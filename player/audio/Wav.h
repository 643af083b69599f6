#pragma once
// The bytes of a WAV file of the mixer's output: 44.1 kHz, 16-bit, stereo.

#include <cstdint>
#include <span>
#include <vector>

namespace player::audio {

std::vector<std::uint8_t> wavFile(std::span<const std::int16_t> stereo);

// 44.1 kHz frames that N frames of a movie last at its rate (8.8 fixed
// point): N·44100/rate, rounded down. The one place this rounding is made.
std::uint64_t framesOfMovieFrames(std::uint64_t movieFrames, std::uint16_t rate);

}  // namespace player::audio
