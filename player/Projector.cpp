/*
 * Reads the projector trailer to find where the attached movie starts and how long it is, with a
 * distinct PlayerError for each way the trailer can be unusable.
 */
#include "player/Projector.h"

#include "player/PlayerError.h"

#include <string>

namespace player {
namespace {

std::uint32_t readLe32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

}  // namespace

MovieExtent locateMovie(std::uint64_t fileSize, std::span<const std::uint8_t, kTrailerSize> trailer) {
    // The length test comes first so that fileSize - kTrailerSize below cannot wrap; a file
    // shorter than a trailer counts as having no movie.
    if (fileSize < kTrailerSize || readLe32(trailer.data()) != kProjectorSignature)
        throw PlayerError(Failure::NoMovieAttached,
                          "No movie is attached to this player (projector signature missing).");
    const std::uint32_t size = readLe32(trailer.data() + 4);
    if (size == 0) throw PlayerError(Failure::EmptyMovie, "The attached movie is empty (size 0).");
    const std::uint64_t room = fileSize - kTrailerSize;
    if (size > room)
        throw PlayerError(Failure::MovieBeyondFile, "The attached movie's size (" + std::to_string(size) +
                                                        " bytes) is larger than the file holds (" +
                                                        std::to_string(room) + " bytes).");
    // The movie ends where the trailer begins, so a 1000-byte file with size 200 gives offset 792.
    return {room - size, size};
}

}  // namespace player
