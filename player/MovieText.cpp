/*
 * Turns the parsed movie into the title and fact lines the window shows, formats the 8.8
 * fixed-point frame rate with at most two decimals, and picks black or white text against the
 * background.
 */
#include "player/MovieText.h"

namespace player {

std::string movieTitle(const SwfMovie& movie) {
    if (!movie.frameLabel || movie.frameLabel->empty()) return "(untitled)";
    return *movie.frameLabel;
}

namespace {

// Plural unless the formatted number is exactly "1": rate 0x0100 gives "1 frame per second", and
// 0x0C80 gives "12.5 frames per second".
std::string counted(const std::string& number, const char* noun) {
    return number + " " + noun + (number == "1" ? "" : "s");
}

}  // namespace

std::vector<std::string> movieFacts(const SwfMovie& movie) {
    return {
        "SWF version " + std::to_string(movie.version),
        "Stage " + std::to_string(movie.stageWidth) + " x " + std::to_string(movie.stageHeight),
        counted(formatFrameRate(movie.frameRate), "frame") + " per second",
        counted(std::to_string(movie.frameCount), "frame"),
    };
}

std::string formatFrameRate(std::uint16_t fixed88) {
    unsigned whole = fixed88 >> 8;
    // Rounds the low byte to hundredths: 0x80 gives (12800 + 128) / 256 = 50, so 0x0C80 prints
    // "12.5". 0xFF rounds to 100, which the next step carries into the whole part.
    unsigned hundredths = ((fixed88 & 0xFFu) * 100 + 128) / 256;
    if (hundredths == 100) {
        ++whole;
        hundredths = 0;
    }
    std::string text = std::to_string(whole);
    if (hundredths != 0) {
        text += '.';
        text += static_cast<char>('0' + hundredths / 10);
        if (hundredths % 10 != 0) text += static_cast<char>('0' + hundredths % 10);
    }
    return text;
}

Rgb contrastingTextColour(Rgb background) {
    // ITU-R BT.601 luma, scaled by 1000.
    const unsigned luma = 299u * background.red + 587u * background.green + 114u * background.blue;
    // Mid grey (128,128,128) reaches exactly 128000 and gets black text, while (127,127,127) gives
    // 127000 and white text.
    return luma >= 128'000u ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
}

}  // namespace player
