// Key, Mouse and Stage: objects with listeners (AsBroadcaster's methods and
// list) that read the window's state.

#include "player/runtime/KeyCodes.h"
#include "player/runtime/Runtime.h"
#include "player/runtime/Natives.h"
#include "player/runtime/StageScripts.h"

namespace player::script::stage {

namespace {

// Makes an object a broadcaster with its own list of listeners.
void makeBroadcaster(Machine& m, Object* object) {
    // AsBroadcaster is looked up when these objects are installed; if the global is not an object
    // yet, the object gets no listener methods.
    const Value broadcaster = m.get(m.global(), "AsBroadcaster");
    if (!broadcaster.isObject()) return;
    const Value args[] = {Value(object)};
    // initialize is called with the object as its argument, which gives it the broadcaster's
    // methods and listener list.
    m.callMethod(broadcaster, "initialize", args);
}

// ---------------------------------------------------------------- Key

Value isDown(Machine& m, const Value&, Arguments args) {
    // The key code is truncated to an int before StageScripts is asked.
    return Value(StageScripts::of(m).keyIsDown(int(m.toNumber(argument(args, 0)))));
}

// Only the lock keys toggle; the window says whether each is on.
Value isToggled(Machine& m, const Value&, Arguments args) {
    const int code = int(m.toNumber(argument(args, 0)));
    // Every other code reads false, whatever the window reports.
    if (code != keys::CapsLock && code != keys::NumLock && code != keys::ScrollLock) return Value(false);
    const auto& toggled = StageScripts::of(m).runtime().outputs().keyToggled;
    // A window without a keyToggled callback makes every lock key read as off.
    return Value(toggled && toggled(code));
}
Value getCode(Machine& m, const Value&, Arguments) { return Value(StageScripts::of(m).lastKeyCode()); }
Value getAscii(Machine& m, const Value&, Arguments) { return Value(StageScripts::of(m).lastKeyAscii()); }

// ---------------------------------------------------------------- Mouse

// Both give 1 when the pointer showed before the call, 0 when it was hidden.
Value show(Machine& m, const Value&, Arguments) {
    StageScripts& stage = StageScripts::of(m);
    // Read before the change so the result reflects the state before this call: hiding twice
    // returns 1, then 0.
    const bool wasShown = !stage.pointerHidden();
    stage.setPointerHidden(false);
    return Value(wasShown ? 1 : 0);
}

Value hide(Machine& m, const Value&, Arguments) {
    StageScripts& stage = StageScripts::of(m);
    const bool wasShown = !stage.pointerHidden();
    stage.setPointerHidden(true);
    return Value(wasShown ? 1 : 0);
}

// ---------------------------------------------------------------- Stage


Value stageWidth(Machine& m, const Value&, Arguments) { return Value(StageScripts::of(m).shownWidth()); }

Value stageHeight(Machine& m, const Value&, Arguments) { return Value(StageScripts::of(m).shownHeight()); }

// The setter for width and height: writes are ignored and give undefined.
Value readOnly(Machine&, const Value&, Arguments) { return {}; }

// scaleMode, align and showMenu keep what a script gives them, in a hidden
// property of the Stage object.
template <const char* Slot>
Value getStored(Machine& m, const Value& self, Arguments) {
    // The slot name is a template argument so one function serves each stored property; a self
    // that is not an object gives undefined.
    Object* o = self.asObject();
    return o ? m.get(o, Slot) : Value();
}

constexpr const char* kScaleMode = StageScripts::kScaleModeSlot;
constexpr const char* kAlign = StageScripts::kAlignSlot;
constexpr const char* kShowMenu = StageScripts::kShowMenuSlot;

Value setScaleMode(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    if (!o) return {};
    // Only the modes the player knows; anything else leaves it as it was.
    const std::string mode = m.toString(argument(args, 0));
    // Compared with display::sameName, and what is stored is the list's spelling rather than the
    // script's.
    for (const char* known : {"showAll", "noBorder", "exactFit", "noScale"})
        if (display::sameName(mode, known, false)) m.define(o, kScaleMode, Value(known));
    return {};
}

// The letters of T, B, L and R the value holds, in that order.
Value setAlign(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    if (!o) return {};
    const std::string given = m.toString(argument(args, 0));
    std::string align;
    // letter + 32 is the lower-case letter, so either case counts: "left" holds l and t and stores
    // "TL", and a value with none of the four stores "".
    for (const char letter : {'T', 'B', 'L', 'R'})
        if (given.find(letter) != std::string::npos || given.find(char(letter + 32)) != std::string::npos)
            align += letter;
    // Unlike scaleMode, any value replaces what was stored.
    m.define(o, kAlign, Value(align));
    return {};
}

Value setShowMenu(Machine& m, const Value& self, Arguments args) {
    // Whatever the script gives is stored as its boolean.
    if (Object* o = self.asObject()) m.define(o, kShowMenu, Value(m.toBoolean(argument(args, 0))));
    return {};
}

}  // namespace

void installKey(Machine& m) {
    Object* key = m.newObject();
    makeBroadcaster(m, key);
    m.defineMethod(key, "isDown", isDown);
    m.defineMethod(key, "isToggled", isToggled);
    m.defineMethod(key, "getCode", getCode);
    m.defineMethod(key, "getAscii", getAscii);
    const std::pair<const char*, int> codes[] = {
        {"BACKSPACE", keys::Backspace}, {"CAPSLOCK", keys::CapsLock}, {"CONTROL", keys::Control},
        {"DELETEKEY", keys::Delete},    {"DOWN", keys::Down},         {"END", keys::End},
        {"ENTER", keys::Enter},         {"ESCAPE", keys::Escape},     {"HOME", keys::Home},
        {"INSERT", keys::Insert},       {"LEFT", keys::Left},         {"PGDN", keys::PageDown},
        {"PGUP", keys::PageUp},         {"RIGHT", keys::Right},       {"SHIFT", keys::Shift},
        {"SPACE", keys::Space},         {"TAB", keys::Tab},           {"UP", keys::Up}};
    for (const auto& [name, code] : codes)
        m.define(key, name, Value(code), property_flag::DontEnum | property_flag::DontDelete | property_flag::ReadOnly);
    m.define(m.global(), "Key", Value(key));
}

void installMouse(Machine& m) {
    Object* mouse = m.newObject();
    makeBroadcaster(m, mouse);
    m.numberNative(m.defineMethod(mouse, "show", show), 5, 0);
    m.numberNative(m.defineMethod(mouse, "hide", hide), 5, 1);
    m.define(m.global(), "Mouse", Value(mouse));
}

void installStage(Machine& m) {
    Object* stage = m.newObject();
    makeBroadcaster(m, stage);
    // The starting values the accessors read until a script sets them: showAll, no alignment and
    // the menu shown.
    m.define(stage, kScaleMode, Value("showAll"));
    m.define(stage, kAlign, Value(""));
    m.define(stage, kShowMenu, Value(true));
    // width and height are read fresh from StageScripts on each access and cannot be set.
    defineAccessor(m, stage, "width", stageWidth, readOnly);
    defineAccessor(m, stage, "height", stageHeight, readOnly);
    defineAccessor(m, stage, "scaleMode", getStored<kScaleMode>, setScaleMode);
    defineAccessor(m, stage, "align", getStored<kAlign>, setAlign);
    defineAccessor(m, stage, "showMenu", getStored<kShowMenu>, setShowMenu);
    m.define(m.global(), "Stage", Value(stage));
}

}  // namespace player::script::stage
