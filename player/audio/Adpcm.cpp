// The format's ADPCM: IMA ADPCM's step and index tables, with codes of 2 to
// 5 bits (the width in the first two bits of the data). Packets of 4096
// frames, each opening with every channel's first sample (16 bits) and step
// index (6 bits); then one code per channel per frame, the channels in turn.
// The bits run on from packet to packet, most significant first.

#include "player/audio/Pcm.h"

#include <algorithm>
#include <array>

namespace player::audio {
namespace {

constexpr std::array<std::int16_t, 89> kSteps = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// The change of the step index for each code's magnitude, by code width.
constexpr std::int8_t kIndex2[] = {-1, 2};
constexpr std::int8_t kIndex3[] = {-1, -1, 2, 4};
constexpr std::int8_t kIndex4[] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr std::int8_t kIndex5[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
constexpr const std::int8_t* kIndexTables[] = {kIndex2, kIndex3, kIndex4, kIndex5};

constexpr std::size_t kFramesPerPacket = 4096;

class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> data) : data_(data) {}
    std::size_t remaining() const { return data_.size() * 8 - at_; }
    std::uint32_t read(unsigned count) {  // the caller has checked remaining()
        std::uint32_t value = 0;
        for (unsigned i = 0; i < count; ++i, ++at_)
            value = value << 1 | ((data_[at_ >> 3] >> (7 - (at_ & 7))) & 1);
        return value;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
};

struct Channel {
    int sample = 0;
    int index = 0;
};

}  // namespace

void decodeAdpcm(std::span<const std::uint8_t> data, int channels, std::size_t maxFrames,
                 std::vector<std::int16_t>& out) {
    BitReader in(data);
    if (in.remaining() < 2 || channels < 1 || channels > 2) return;
    const unsigned bits = in.read(2) + 2;
    const std::int8_t* indexTable = kIndexTables[bits - 2];
    const std::uint32_t signBit = 1u << (bits - 1);
    const std::size_t headerBits = 22u * static_cast<unsigned>(channels);
    const std::size_t frameBits = bits * static_cast<unsigned>(channels);
    // Every frame needs at least its codes' bits: no reservation beyond what the data can hold.
    out.reserve(out.size() + std::min(maxFrames, in.remaining() / frameBits + 1) * static_cast<unsigned>(channels));

    std::array<Channel, 2> state{};
    std::size_t frames = 0;
    while (frames < maxFrames && in.remaining() >= headerBits) {
        for (int c = 0; c < channels; ++c) {
            state[c].sample = static_cast<std::int16_t>(in.read(16));
            state[c].index = static_cast<int>(in.read(6));
            if (state[c].index > 88) state[c].index = 88;
            out.push_back(static_cast<std::int16_t>(state[c].sample));
        }
        ++frames;
        for (std::size_t i = 1; i < kFramesPerPacket && frames < maxFrames && in.remaining() >= frameBits; ++i) {
            for (int c = 0; c < channels; ++c) {
                Channel& ch = state[c];
                const std::uint32_t code = in.read(bits);
                int step = kSteps[ch.index];
                int delta = step >> (bits - 1);
                for (std::uint32_t mask = signBit >> 1; mask; mask >>= 1, step >>= 1)
                    if (code & mask) delta += step;
                ch.sample = std::clamp(code & signBit ? ch.sample - delta : ch.sample + delta, -32768, 32767);
                ch.index = std::clamp(ch.index + indexTable[code & (signBit - 1)], 0, 88);
                out.push_back(static_cast<std::int16_t>(ch.sample));
            }
            ++frames;
        }
    }
}

}  // namespace player::audio
