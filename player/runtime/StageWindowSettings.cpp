// What passes between Stage and the window that shows the movie: the scale
// mode, alignment and menu the movie asked for, and the window's size, which
// Stage.width and height report in noScale.

#include "player/Units.h"
#include "player/display/Context.h"
#include "player/runtime/Runtime.h"
#include "player/runtime/StageScripts.h"

namespace player::script::stage {
namespace {

// The stored value itself, never a script's getter or conversion: the window
// asks while it paints, outside any script.
std::string stored(Machine& m, Object* stage, const char* slot) {
    if (!stage) return {};
    const Value value = m.get(stage, slot);
    return value.isString() ? m.toString(value) : std::string();
}

bool noScale(Machine& m, Object* stage) {
    return display::sameName(stored(m, stage, StageScripts::kScaleModeSlot), "noScale", false);
}

}  // namespace

StageScripts::WindowSettings StageScripts::windowSettings() {
    WindowSettings settings;
    if (!stageObject) return settings;
    Machine& m = runtime_.machine();
    settings.scaleMode = stored(m, stageObject, kScaleModeSlot);
    settings.align = stored(m, stageObject, kAlignSlot);
    const Value showMenu = m.get(stageObject, kShowMenuSlot);
    settings.showMenu = !showMenu.isBoolean() || m.toBoolean(showMenu);
    return settings;
}

double StageScripts::shownWidth() {
    if (windowWidth_ > 0 && noScale(runtime_.machine(), stageObject)) return windowWidth_;
    const format::Rect& r = runtime_.movie().header.frameRect;
    return units::twipsToPixels(double(r.xMax) - r.xMin);
}

double StageScripts::shownHeight() {
    if (windowHeight_ > 0 && noScale(runtime_.machine(), stageObject)) return windowHeight_;
    const format::Rect& r = runtime_.movie().header.frameRect;
    return units::twipsToPixels(double(r.yMax) - r.yMin);
}

void StageScripts::windowResized(int width, int height) {
    if (width == windowWidth_ && height == windowHeight_) return;
    const bool first = windowWidth_ == 0;
    windowWidth_ = width, windowHeight_ = height;
    // Only a movie that lays itself out (noScale) hears of it, and not of the window's first size.
    if (!first && noScale(runtime_.machine(), stageObject))
        runtime_.runScript([this] { broadcast(stageObject, "onResize"); });
}

}  // namespace player::script::stage
