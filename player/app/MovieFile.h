#pragma once
// Where the movie comes from: the player's own file (a projector image, as
// the launcher writes it), or a file named on the command line, which is a
// movie or any projector executable that ends with the same trailer. A
// projector is only read, never run.

#include <cstdint>
#include <string>
#include <vector>

namespace player::app {

// The movie attached to this process's own executable. Throws PlayerError.
std::vector<std::uint8_t> readAttachedMovie();

// The movie in a named file: behind a projector's trailer when the file is a
// program ("MZ"), otherwise the whole file. Throws PlayerError.
std::vector<std::uint8_t> readMovieFile(const std::wstring& path);

}  // namespace player::app
