#pragma once
// What the platform's MP3 codec is given: the frames of one stream, each
// whole, their header read here.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace player::audio {

// What a frame's four header bytes say.
struct Mp3Frame {
    int version = 1;         // 1, 2 or 25 (MPEG-2.5)
    std::uint32_t hertz = 0;
    int channels = 2;
    int mode = 0;            // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    int kbps = 0;
    std::size_t bytes = 0;   // the whole frame, header included
    std::size_t samples = 0; // per channel: 1152 (MPEG-1) or 576
};

// The frame whose header starts the bytes; nullopt when they start no Layer
// III frame (no sync, a reserved field, or the free bit rate, which needs
// the next frame to find its length).
std::optional<Mp3Frame> mp3Frame(std::span<const std::uint8_t> bytes);

// One stream's decoder state (an MP3 frame may take part of its data from the
// frames before it).
class Mp3Codec {
public:
    virtual ~Mp3Codec() = default;
    // The next whole frame, header included. Appends what the codec gives
    // (interleaved, channels of the first frame); false when it failed.
    virtual bool decode(std::span<const std::uint8_t> frame, std::vector<std::int16_t>& out) = 0;
};

// Opens a codec for a stream whose first frame is given; nullptr when the
// platform has none for it (the sound is then silent).
using Mp3Opener = std::function<std::unique_ptr<Mp3Codec>(const Mp3Frame& first)>;

}  // namespace player::audio
