#pragma once
// The player's command line:
//   Player.exe [--frames N] [--trace FILE] [--snapshot FILE.png] [--audio FILE.wav] [MOVIE]
// Without a movie the player plays the one attached to its own file. With
// --frames it runs exactly N frames without a window, as fast as it can;
// --audio (only with --frames) writes the sound of those frames.
// Free of Win32.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace player::app {

struct Options {
    std::optional<std::uint32_t> frames;  // set: no window
    std::optional<std::wstring> trace;
    std::optional<std::wstring> snapshot;
    std::optional<std::wstring> audio;
    std::optional<std::wstring> movie;  // unset: the attached movie
};

// The arguments after the program's name. Throws PlayerError (BadArguments).
Options parseArguments(std::span<const std::wstring> arguments);

// Whether the arguments ask for a run without a window (--frames, or
// --audio, which needs it), even when they are otherwise wrong: such a run
// reports on standard error, never in a box.
bool asksForNoWindow(std::span<const std::wstring> arguments);

}  // namespace player::app
