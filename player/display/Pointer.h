#pragma once
// The pointer's part in the buttons' state machine: which button it is over,
// which one it pressed, and the steps each button takes as the pointer moves,
// presses and releases. It is handed the button under the pointer (found by
// the hit-test walk), so it needs no geometry.

#include "player/display/Button.h"

namespace player::display {

class PointerTracker {
public:
    void move(Button* under);
    void down(Button* under);
    void up(Button* under);

    // Over a button that reacts to it: the one hovered, or the pressed one
    // while the pointer is on it.
    bool overButton() const { return hovered_ != nullptr; }
    // A button (or a clip holding it) leaves the display list: forget it.
    void forget(const DisplayObject& removed);

private:
    Button* hovered_ = nullptr;  // in OverUp, or OverDown while pressed
    Button* pressed_ = nullptr;  // in OverDown or OutDown
    bool buttonDown_ = false;
};

}  // namespace player::display
