#pragma once
// What the player needs from the platform it runs on, passed in so that the
// display list stays free of it: an image decoder (JPEG, and the PNG and GIF
// payloads some bitmap tags hold) and a system-font text drawer for edit texts
// without an embedded font, and an MP3 codec.

#include "player/audio/Mp3Codec.h"
#include "player/format/Records.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace player::display {

// Premultiplied RGBA in the canvas's layout: one 32-bit word a pixel with the
// bytes R, G, B, A in memory order, rows top down without padding.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// One edit text to be drawn with a system font, in pixels of the picture to
// make (the text's box at the size it shows at).
struct TextRequest {
    std::string text;   // the bytes as stored; '\r' or '\n' break lines
    bool utf8 = true;   // false: the movie's ANSI code page (movies before version 6)
    std::string font;   // the font's name, or a device font such as "_sans"; empty for the default
    bool bold = false, italic = false;
    double size = 12;   // the em height in pixels
    format::Rgba color;
    format::TextAlign align = format::TextAlign::Left;
    bool wordWrap = false;
    bool multiline = false;
    int width = 0, height = 0;           // the picture, pixels
    double leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;  // pixels
    double scrollX = 0, scrollY = 0;  // pixels the text is drawn left and up of its place
};

// Where the caret stands before a character: its left edge, and the top and
// height of its line.
struct TextStop {
    double x = 0, top = 0, height = 0;
};

class Platform {
public:
    virtual ~Platform() = default;
    // nullopt when the bytes cannot be decoded (the bitmap then draws as missing).
    virtual std::optional<Image> decodeImage(std::span<const std::uint8_t> encoded) = 0;
    // The text on a transparent picture of the request's size; nullopt draws nothing.
    virtual std::optional<Image> drawText(const TextRequest& request) = 0;
    // Where drawText puts each character of the request's text (code points,
    // and one stop after the last), in the picture's pixels, unscrolled;
    // empty when it cannot tell.
    virtual std::vector<TextStop> textStops(const TextRequest&) { return {}; }
    // A decoder for an MP3 stream whose first frame is given; nullptr plays it as silence.
    virtual std::unique_ptr<audio::Mp3Codec> openMp3(const audio::Mp3Frame&) { return nullptr; }
};

}  // namespace player::display
