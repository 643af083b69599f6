#pragma once
// The pointer's part in the buttons' state machine: which target (a button,
// or a movie clip that acts as one) it is over, which one it pressed, and the
// steps each target takes as the pointer moves, presses and releases. It is
// handed the target under the pointer (found by the hit-test walk), so it
// needs no geometry.

#include "player/display/DisplayObject.h"
#include "player/display/MouseState.h"
#include "player/display/ScriptHost.h"

namespace player::display {

// The part the object takes: what the display list gives it, as its script
// host changes it.
PointerRole pointerRoleOf(const DisplayObject& object);

class PointerTracker {
public:
    void move(DisplayObject* under);
    void down(DisplayObject* under);
    void up(DisplayObject* under);

    // Over a target that reacts to it: the one hovered, or the pressed one
    // while the pointer is on it.
    bool overButton() const { return hovered_ != nullptr; }
    // Over one that asks for the hand.
    bool showsHand() const { return hovered_ && pointerRoleOf(*hovered_).handCursor; }
    // A target (or a clip holding it) leaves the display list: forget it.
    void forget(const DisplayObject& removed);

private:
    DisplayObject* hovered_ = nullptr;  // in OverUp, or OverDown while pressed
    DisplayObject* pressed_ = nullptr;  // in OverDown or OutDown
    bool buttonDown_ = false;
};

}  // namespace player::display
