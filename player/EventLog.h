#pragma once
// A line per event for tests: a player started with a new console has no
// standard output to watch. Only when JATEKOK_PLAYER_LOG names a file.

#include <string_view>

namespace player {

// Appends one UTF-8 line; does nothing when no log is asked for or it cannot be written.
void logEvent(std::string_view line) noexcept;

}  // namespace player
