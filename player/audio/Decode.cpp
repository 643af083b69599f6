// Uncompressed samples and the choice of decoder by the sound's format.

#include "player/audio/Pcm.h"

#include <algorithm>

namespace player::audio {

// Positions advance in 32.32 fixed point per mixed frame, and only the low two bits of the code
// count: code 3 gives 1 << 32 (one source frame per mixed frame), code 0 gives 1 << 29 (an eighth
// of one).
std::uint64_t stepOfRate(std::uint8_t rateCode) { return std::uint64_t{1} << (29 + (rateCode & 3)); }

// The rate halves for each step below code 3, so code 0 is kMixRate / 8 and code 3 is kMixRate
// itself.
double hertzOfRate(std::uint8_t rateCode) { return kMixRate / static_cast<double>(1 << (3 - (rateCode & 3))); }

std::uint64_t Pcm::step() const {
    // An explicit rate wins over the code; zero hertz falls back to it. A sound at half of
    // kMixRate gets 1 << 31.
    return hertz ? (static_cast<std::uint64_t>(hertz) << 32) / kMixRate : stepOfRate(rateCode);
}

double Pcm::rate() const { return hertz ? static_cast<double>(hertz) : hertzOfRate(rateCode); }

Pcm decodeSound(const format::SoundShape& shape, std::span<const std::uint8_t> data, std::size_t maxFrames) {
    Pcm pcm;
    pcm.channels = shape.stereo ? 2 : 1;
    pcm.rateCode = shape.rateCode;
    const std::size_t channels = static_cast<std::size_t>(pcm.channels);
    using format::SoundFormat;
    switch (static_cast<SoundFormat>(shape.format)) {
    case SoundFormat::PcmNative:
    case SoundFormat::PcmLittle: {
        const std::size_t width = shape.sixteenBit ? 2 : 1;
        // Only whole frames are kept, so trailing bytes are dropped: 10 bytes of 16-bit stereo (4
        // bytes a frame) give 2 frames.
        const std::size_t frames = std::min(maxFrames, data.size() / (width * channels));
        pcm.samples.resize(frames * channels);
        for (std::size_t i = 0; i < pcm.samples.size(); ++i)
            pcm.samples[i] = shape.sixteenBit
                                 ? static_cast<std::int16_t>(data[2 * i] | data[2 * i + 1] << 8)
                                 : static_cast<std::int16_t>((data[i] - 128) << 8);  // 8-bit samples are unsigned
        break;
    }
    // The decoder appends to the empty sample vector and stops at maxFrames or when the bits run
    // out.
    case SoundFormat::Adpcm: decodeAdpcm(data, pcm.channels, maxFrames, pcm.samples); break;
    default: break;  // no decoder: silent
    }
    return pcm;
}

}  // namespace player::audio
