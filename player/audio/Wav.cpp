/*
 * Turns the mixer's interleaved stereo output into a 44-byte little-endian RIFF/WAVE header
 * followed by the raw samples, and converts movie frame counts to output frame counts.
 */
#include "player/audio/Wav.h"

#include "player/audio/Pcm.h"

namespace player::audio {
namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void tag(std::vector<std::uint8_t>& out, const char (&name)[5]) { out.insert(out.end(), name, name + 4); }

}  // namespace

std::vector<std::uint8_t> wavFile(std::span<const std::int16_t> stereo) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(stereo.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    tag(out, "RIFF");
    // The RIFF size counts everything after this field: the 36 header bytes that remain, plus the
    // data.
    put32(out, 36 + dataBytes);
    tag(out, "WAVE");
    tag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 2);
    put32(out, kMixRate);
    put32(out, kMixRate * 4);
    put16(out, 4);
    put16(out, 16);
    tag(out, "data");
    put32(out, dataBytes);
    for (std::int16_t sample : stereo) put16(out, static_cast<std::uint16_t>(sample));
    return out;
}

std::uint64_t framesOfMovieFrames(std::uint64_t movieFrames, std::uint16_t rate) {
    // Example: at 24 fps the rate is 6144, so one movie frame gives 44100·256/6144 = 1837.5, which
    // is kept as 1837.
    return movieFrames * kMixRate * 256 / rate;
}

}  // namespace player::audio
