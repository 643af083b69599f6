#pragma once
// What the player does with a movie's fscommand (quit is the script
// runtime's: it ends the run after the frame). Free of Win32.

#include <string_view>

namespace player::app {

struct ProjectorCommand {
    // Ignored: exec (a kiosk runs no programs), trapallkeys and anything
    // unknown.
    enum class Kind { Ignored, FullScreen, AllowScale, ShowMenu } kind = Kind::Ignored;
    bool on = false;
};

ProjectorCommand projectorCommand(std::string_view command, std::string_view arguments);

}  // namespace player::app
