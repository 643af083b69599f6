#pragma once
// The projector format: the player, the movie, then an 8-byte trailer by
// which the player finds the movie in its own file (the signature, then the
// movie's size; both little-endian 32-bit). The launcher writes it, the
// player reads it.

#include "player/PlayerError.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace player {

inline constexpr std::uint32_t kProjectorSignature = 0xFA123456u;
inline constexpr std::size_t kTrailerSize = 8;

using Trailer = std::array<std::uint8_t, kTrailerSize>;

inline std::uint32_t readLittleEndian32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

inline void writeLittleEndian32(std::uint8_t* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The trailer that follows a movie of movieSize bytes.
inline Trailer projectorTrailer(std::uint32_t movieSize) {
    Trailer trailer{};
    writeLittleEndian32(trailer.data(), kProjectorSignature);
    writeLittleEndian32(trailer.data() + 4, movieSize);
    return trailer;
}

struct MovieExtent {
    std::uint64_t offset;
    std::uint32_t size;
};

// Where the movie lies in a file of fileSize bytes whose last kTrailerSize
// bytes are trailer. Throws PlayerError when there is no usable movie.
inline MovieExtent locateMovie(std::uint64_t fileSize, std::span<const std::uint8_t, kTrailerSize> trailer) {
    if (fileSize < kTrailerSize || readLittleEndian32(trailer.data()) != kProjectorSignature)
        throw PlayerError(Failure::NoMovieAttached,
                          "No movie is attached to this player (projector signature missing).");
    const std::uint32_t size = readLittleEndian32(trailer.data() + 4);
    if (size == 0) throw PlayerError(Failure::EmptyMovie, "The attached movie is empty (size 0).");
    const std::uint64_t room = fileSize - kTrailerSize;
    if (size > room)
        throw PlayerError(Failure::MovieBeyondFile, "The attached movie's size (" + std::to_string(size) +
                                                        " bytes) is larger than the file holds (" +
                                                        std::to_string(room) + " bytes).");
    return {room - size, size};
}

}  // namespace player
