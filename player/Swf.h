#pragma once
// The few facts the player shows about a movie: its SWF header and, from the
// tag list, the background colour and the first frame label (the movie's name).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace player {

struct Rgb {
    std::uint8_t red = 255, green = 255, blue = 255;  // a movie without a colour tag plays on white
    bool operator==(const Rgb&) const = default;
};

struct SwfMovie {
    bool compressed = false;  // "CWS": zlib body after the first 8 bytes
    std::uint8_t version = 0;
    std::uint32_t declaredLength = 0;  // the whole movie, uncompressed
    int stageWidth = 0;                // pixels
    int stageHeight = 0;
    std::uint16_t frameRate = 0;  // 8.8 fixed point
    std::uint16_t frameCount = 0;
    Rgb background;
    std::optional<std::string> frameLabel;  // bytes as stored: UTF-8 from version 6, ANSI before
};

// The header must be complete; the tag list may end early (the movie is
// then shown with what was found). Bytes beyond the declared length are
// ignored. Throws PlayerError.
SwfMovie parseSwf(std::span<const std::uint8_t> movie);

}  // namespace player
