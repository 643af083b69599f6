#pragma once
// What the stand-in shows in place of playing a movie.

#include "player/Swf.h"

#include <cstdint>
#include <string>
#include <vector>

namespace player {

// The frame label, or "(untitled)" when the movie has none (or an empty one).
std::string movieTitle(const SwfMovie& movie);

// "SWF version N", "Stage W x H", "N frames per second", "N frames"
// ("1 frame" in the singular).
std::vector<std::string> movieFacts(const SwfMovie& movie);

// An 8.8 fixed-point rate as a person writes it: "50", "12.5", "0.01".
std::string formatFrameRate(std::uint16_t fixed88);

// Black on light backgrounds, white on dark ones.
Rgb contrastingTextColour(Rgb background);

}  // namespace player
