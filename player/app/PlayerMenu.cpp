/*
 * Builds the context menu as a list of items from a MenuState snapshot, and computes zoom changes.
 * The short form holds only About. The full form adds groups for zoom, quality and the timeline,
 * each followed by a separator. Zoom stays between 1 (the whole stage) and kMostZoom.
 */
#include "player/app/PlayerMenu.h"

#include <algorithm>

namespace player::app {

namespace {

// Zoomed further than this the stage's pixels are larger than any screen.
constexpr double kMostZoom = 64;

}  // namespace

std::vector<MenuItem> menuItems(const MenuState& s) {
    std::vector<MenuItem> items;
    const auto add = [&items](MenuCommand command, const wchar_t* caption, bool checked = false, bool enabled = true) {
        items.push_back({command, caption, checked, enabled});
    };
    const auto separator = [&items] { items.push_back({}); };
    if (s.fullMenu) {
        const bool zoomed = s.zoom > 1;
        add(MenuCommand::ZoomIn, L"Zoom &In", false, s.zoom < kMostZoom);
        add(MenuCommand::ZoomOut, L"Zoom &Out", false, zoomed);
        // Show All is checked while the whole stage shows and can be chosen only when zoomed.
        add(MenuCommand::ShowAll, L"Show &All", !zoomed, zoomed);
        separator();
        add(MenuCommand::QualityLow, L"Lo&w Quality", s.quality == "LOW");
        add(MenuCommand::QualityMedium, L"&Medium Quality", s.quality == "MEDIUM");
        // BEST has no item of its own and checks High.
        add(MenuCommand::QualityHigh, L"&High Quality", s.quality == "HIGH" || s.quality == "BEST");
        separator();
        // A movie of one frame has no timeline to play, rewind or step.
        const bool timeline = s.frameCount > 1;
        add(MenuCommand::Play, L"&Play\tCtrl+Enter", timeline && s.playing, timeline);
        add(MenuCommand::Loop, L"&Loop", timeline && s.loop, timeline);
        separator();
        // Rewind and Back need a frame before the current one; Forward needs one after it.
        add(MenuCommand::Rewind, L"&Rewind\tCtrl+R", false, timeline && s.frame > 1);
        add(MenuCommand::Forward, L"&Forward\tCtrl+Right", false, timeline && s.frame < s.frameCount);
        add(MenuCommand::Back, L"&Back\tCtrl+Left", false, timeline && s.frame > 1);
        separator();
    }
    add(MenuCommand::About, L"Abou&t Player...");
    return items;
}

double zoomAfter(MenuCommand command, double zoom) {
    switch (command) {
    // Zoom 48 in gives min(96, 64) = 64; zoom 1.5 out gives max(0.75, 1) = 1.
    case MenuCommand::ZoomIn: return std::min(zoom * 2, kMostZoom);
    case MenuCommand::ZoomOut: return std::max(zoom / 2, 1.0);
    case MenuCommand::ShowAll: return 1;
    default: return zoom;
    }
}

}  // namespace player::app
