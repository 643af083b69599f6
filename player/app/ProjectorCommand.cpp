/*
 * Maps an fscommand name and its argument to one of three window switches, comparing names without
 * regard to case. Any other name gives a default ProjectorCommand.
 */
#include "player/app/ProjectorCommand.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace player::app {

namespace {

// The four-iterator equal is false for different lengths, so a prefix never matches.
bool sameFolded(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// "true" in any case, or a number other than 0, as the projector reads a switch.
bool switchedOn(std::string_view text) {
    if (sameFolded(text, "true")) return true;
    const std::string copy(text);
    char* end = nullptr;
    // strtod needs a null-terminated copy of the view. "1" and "0.5" switch on, "0" switches off,
    // and "yes" reads no number because end stays at the start.
    const double n = std::strtod(copy.c_str(), &end);
    return end != copy.c_str() && n != 0;
}

}  // namespace

ProjectorCommand projectorCommand(std::string_view command, std::string_view arguments) {
    if (sameFolded(command, "fullscreen")) return {ProjectorCommand::Kind::FullScreen, switchedOn(arguments)};
    if (sameFolded(command, "allowscale")) return {ProjectorCommand::Kind::AllowScale, switchedOn(arguments)};
    if (sameFolded(command, "showmenu")) return {ProjectorCommand::Kind::ShowMenu, switchedOn(arguments)};
    return {};
}

}  // namespace player::app
