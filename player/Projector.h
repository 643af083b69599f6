#pragma once
// Where the movie sits inside a projector image: player, movie, then an
// 8-byte trailer (signature, movie size; both little-endian uint32).

#include <cstddef>
#include <cstdint>
#include <span>

namespace player {

inline constexpr std::uint32_t kProjectorSignature = 0xFA123456u;
inline constexpr std::size_t kTrailerSize = 8;

struct MovieExtent {
    std::uint64_t offset;
    std::uint32_t size;
};

// Reads the trailer (the file's last kTrailerSize bytes) of a file of
// fileSize bytes. Throws PlayerError when there is no usable movie.
MovieExtent locateMovie(std::uint64_t fileSize, std::span<const std::uint8_t, kTrailerSize> trailer);

}  // namespace player
