#pragma once
// Reading a whole SWF file into records (player/format/Records.h), in one pass.

#include "player/format/Records.h"

#include <cstdint>
#include <span>
#include <vector>

namespace player::format {

// The file's header must be complete and its signature FWS or CWS; the tag
// stream may end early (the movie then holds what was read, truncated set),
// and a tag whose contents are damaged is dropped as a whole. Bytes beyond
// the declared length are ignored. Throws player::PlayerError.
//
// The movie keeps the file (or the inflated body of a compressed one) as
// the storage its payloads view: an uncompressed movie given as a span is
// copied once for that, one given by move is not.
Movie parseMovie(std::vector<std::uint8_t> file);
Movie parseMovie(std::span<const std::uint8_t> file);

}  // namespace player::format
