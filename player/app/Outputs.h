#pragma once
// What a run leaves on disk for the test interface: the trace file and the
// snapshot of the stage.

#include "player/display/MoviePlayer.h"
#include "winkit/Handles.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace player::app {

// A UTF-8 file of trace lines, created (empty) when the run starts.
class TraceFile {
public:
    explicit TraceFile(const std::wstring& path);
    // Appends the line and a "\n". Throws PlayerError when the disk refuses it.
    void line(std::string_view text);

private:
    winkit::FileHandle file_;
    std::wstring path_;
};

// The stage at its own size, background included, as a PNG. Throws PlayerError.
void writeSnapshot(display::MoviePlayer& player, const std::wstring& path);

// 44.1 kHz 16-bit stereo samples as a WAV file. Throws PlayerError.
void writeAudio(std::span<const std::int16_t> stereo, const std::wstring& path);

}  // namespace player::app
