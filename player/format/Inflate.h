#pragma once
// zlib streams inside a movie: a compressed body, a lossless bitmap, an
// alpha plane.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace player::format {

struct Inflated {
    std::vector<std::uint8_t> bytes;
    bool complete = false;  // the stream's end was reached (not cut short, not stopped at the limit)
};

// Inflates up to limit bytes; the buffer grows with what the stream really
// gives, so a small stream claiming a large size costs little. Input that
// runs out keeps what it gave. Throws FormatError (naming what) for data
// zlib rejects.
Inflated inflateZlib(std::span<const std::uint8_t> compressed, std::size_t limit, const char* what);

}  // namespace player::format
