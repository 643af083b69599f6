#pragma once
// The movie's built-ins that speak to the stage and its input, and their
// state for one movie: Key (the keys held, the last one pressed, listeners),
// Mouse (the pointer shown or hidden, listeners), Stage (its size and modes,
// listeners), the timers of setInterval and setTimeout on the movie's clock,
// and the edit texts bound to variables. The runtime makes one, installs it
// and passes the window's input and each frame's end to it.
//
// Also installed from here: TextField and MovieClip.createTextField, Color,
// Sound (on the movie's mixer), and MovieClip's drawing methods,
// getBounds, hitTest, localToGlobal and globalToLocal.

#include "player/runtime/SoundControls.h"
#include "player/script/Machine.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace player::display {
class TextField;
}

namespace player::script::runtime {
class Runtime;
}

namespace player::script::stage {

class StageScripts {
public:
    explicit StageScripts(runtime::Runtime& runtime);
    StageScripts(const StageScripts&) = delete;
    StageScripts& operator=(const StageScripts&) = delete;

    // The one of the machine's runtime.
    static StageScripts& of(Machine& machine);
    runtime::Runtime& runtime() { return runtime_; }

    // Puts every built-in of this part on the machine.
    void install();

    // ---------------------------------------------------------------- input from the window
    // code: the key's virtual key code (as Key.getCode gives it); ascii: the
    // character it types, 0 for none.
    void keyDown(int code, int ascii);
    void keyUp(int code, int ascii);
    bool keyIsDown(int code) const;
    // Every key let go without an event: the window lost the keyboard.
    void keysLost() { keys_.assign(keys_.size(), false); }
    int lastKeyCode() const { return lastCode_; }
    int lastKeyAscii() const { return lastAscii_; }
    // Tells the Mouse's listeners (onMouseDown, onMouseUp, onMouseMove).
    void mouseEvent(std::string_view handler);
    // Tells the Mouse's listeners of the wheel: lines to scroll (up is
    // positive) and what is under the pointer.
    void mouseWheel(int delta, const Value& target);
    // Whether a script hid the pointer (Mouse.hide).
    bool pointerHidden() const { return pointerHidden_; }
    void setPointerHidden(bool hidden) { pointerHidden_ = hidden; }

    // ---------------------------------------------------------------- the window
    // What the movie asked of the window through Stage: how the stage is
    // scaled and aligned, and whether the full menu shows.
    // Where Stage keeps what a script gave it: hidden properties of its object.
    static constexpr char kScaleModeSlot[] = "__scaleMode", kAlignSlot[] = "__align", kShowMenuSlot[] = "__showMenu";
    struct WindowSettings {
        std::string scaleMode, align;
        bool showMenu = true;
    };
    WindowSettings windowSettings();
    // The window's client size in pixels: Stage.width and height report it
    // in noScale, and a change of it there tells Stage's onResize listeners.
    void windowResized(int width, int height);
    // Stage.width and height as the scale mode reports them.
    double shownWidth();
    double shownHeight();

    // ---------------------------------------------------------------- each frame
    // After the frame's scripts: the timers due before the next frame begins
    // (the movie's clock plus one frame period), and bound texts refreshed.
    void afterFrame();
    // Objects the collector must keep: the timers' functions and arguments.
    void markRoots(Marker& marker);

    // ---------------------------------------------------------------- timers
    struct Timer {
        Value target;        // the function, or the object whose method is called
        std::string method;  // empty: target is the function
        std::vector<Value> arguments;
        double interval = 0;  // milliseconds
        double due = 0;
        bool repeat = true;
    };
    int addTimer(Timer timer);
    void removeTimer(int id);
    // The movie's clock (getTimer), in milliseconds.
    double now();

    // Text fields bound to variables show the variable's value.
    void refreshBoundTexts();

    // ---------------------------------------------------------------- sound
    SoundControls sounds;
    // Tells the Sound objects whose sounds have ended (onSoundComplete).
    void soundsAfterFrame();

    Object* keyObject = nullptr;
    Object* mouseObject = nullptr;
    Object* stageObject = nullptr;

private:
    void broadcast(Object* broadcaster, std::string_view handler);

    runtime::Runtime& runtime_;
    std::vector<bool> keys_ = std::vector<bool>(256);
    int lastCode_ = 0, lastAscii_ = 0;
    bool pointerHidden_ = false;
    int windowWidth_ = 0, windowHeight_ = 0;  // 0: no window (the stage's own size)
    std::map<int, Timer> timers_;
    int nextTimer_ = 1;
};

// After a field's text changed: its variable takes the text.
void textChanged(Machine& machine, display::TextField& field);

// The install functions of this part, each for one built-in.
void installKey(Machine& machine);
void installMouse(Machine& machine);
void installStage(Machine& machine);
void installTimers(Machine& machine);
void installTextField(Machine& machine);
// After TextField: its typing properties, and its scrolling and listeners.
void installSelection(Machine& machine);
void installTextScrolling(Machine& machine);
// Tells a field's handler and then its listeners (onChanged, onScroller),
// the field the argument; whether any would hear it.
void tellTextField(Machine& machine, Object* field, std::string_view handler);
bool hearsTextEvent(Machine& machine, Object* field, std::string_view handler);
void installColor(Machine& machine);
void installSound(Machine& machine);

}  // namespace player::script::stage
