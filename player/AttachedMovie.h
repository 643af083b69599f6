#pragma once
// Reads the movie that a projector image carries behind the player.

#include <cstdint>
#include <vector>

namespace player {

// Opens this process's own executable and returns the movie bytes named by
// its trailer. Throws PlayerError.
std::vector<std::uint8_t> readAttachedMovie();

}  // namespace player
