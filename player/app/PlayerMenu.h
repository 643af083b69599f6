#pragma once
// The player's right-click menu as data: which items it holds for the movie's
// state, which of them are checked or greyed. The window turns it into a
// Windows menu and hands the chosen command back. Free of Win32.

#include <string>
#include <vector>

namespace player::app {

enum class MenuCommand {
    None = 0,
    ZoomIn = 100,
    ZoomOut,
    ShowAll,
    QualityLow,
    QualityMedium,
    QualityHigh,
    Play,
    Loop,
    Rewind,
    Forward,
    Back,
    About,
};

// What the menu reflects at the moment it opens.
struct MenuState {
    bool fullMenu = true;  // false: the movie asked for the short form (Stage.showMenu, fscommand showmenu)
    double zoom = 1;       // 1: the whole stage
    std::string quality;   // LOW, MEDIUM, HIGH or BEST
    bool playing = true;
    bool loop = true;
    int frame = 1, frameCount = 1;  // of the root timeline
};

struct MenuItem {
    MenuCommand command = MenuCommand::None;  // None: a separator
    std::wstring caption;                     // with its & mnemonic and a tab before its shortcut
    bool checked = false, enabled = true;
};

std::vector<MenuItem> menuItems(const MenuState& state);

// The zoom after Zoom In, Zoom Out and Show All: doubled, halved (never below
// the whole stage), the whole stage.
double zoomAfter(MenuCommand command, double zoom);

}  // namespace player::app
