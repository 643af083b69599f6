#pragma once
// MP3 (MPEG-1, 2 and 2.5 Layer III) as the format carries it: frames found
// and checked here, decoded by a codec the platform gives (Mp3Codec.h). The
// frames of a stream may cross the blocks it comes in; a damaged frame plays
// as one frame of silence, and the sound goes on with the next whole frame.

#include "player/audio/Mp3Codec.h"
#include "player/audio/Pcm.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace player::audio {

// The frames of one sound or stream, given in pieces. Each whole frame is
// owed its samples: what the codec gives goes out as it comes, up to what
// the frames so far are owed, so a codec that holds a frame back (to see the
// next one's header) loses no time; a damaged frame, one of another rate or
// channel count, or one the codec refuses, adds a frame of silence.
class Mp3Stream {
public:
    explicit Mp3Stream(Mp3Opener opener) : opener_(std::move(opener)) {}

    // The next bytes; what they complete is appended to pcm, whose rate and
    // channels the first whole frame sets. Bytes of a frame not yet whole
    // wait for the next call.
    void append(std::span<const std::uint8_t> bytes, Pcm& pcm);
    // The frames' shape once the first whole frame has come.
    const std::optional<Mp3Frame>& first() const { return first_; }

private:
    void frame(std::span<const std::uint8_t> bytes, const Mp3Frame& header, Pcm& pcm);
    void silence(Pcm& pcm);
    // The frame's samples are owed; what is owed and decoded goes into pcm.
    void release(Pcm& pcm);
    std::size_t frameSamples() const;

    Mp3Opener opener_;
    std::unique_ptr<Mp3Codec> codec_;
    std::optional<Mp3Frame> first_;
    std::vector<std::uint8_t> carry_;      // the start of a frame not yet whole
    std::vector<std::int16_t> decoded_;    // what the codec gave and has not gone out
    std::size_t due_ = 0;                  // samples the frames are owed and have not had
    bool skipping_ = false;                // in damaged bytes, silence already given for them
};

// A DefineSound's MP3 data: its frames decoded, the first seekSamples left
// out (the encoder's delay), at most maxFrames kept.
Pcm decodeMp3(std::span<const std::uint8_t> data, const Mp3Opener& opener, std::size_t seekSamples,
              std::size_t maxFrames);

}  // namespace player::audio
