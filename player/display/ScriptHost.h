#pragma once
// Where the script machine plugs into the display list. Every hook is called
// while the display list is being changed, so a machine queues what it is
// handed and runs it in endOfFrame(), after the frame's display list is built.
// An object passed to removing() is destroyed when the call returns (with the
// tree below it, which hears nothing more).

#include <cstdint>

namespace player::display {

class Button;
class DisplayObject;
class MovieClip;

class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    // A clip entered a frame (1-based), by playing or by a goto: the frame's
    // DoAction tags are in clip.timeline().frames[frame - 1]. Frames a goto
    // passes over are not entered.
    virtual void frameEntered(MovieClip& /*clip*/, int /*frame*/) {}
    // A new instance is on the display list, its fields set and, for a sprite,
    // its first frame built (entered before this call).
    virtual void placed(DisplayObject& /*object*/) {}
    virtual void removing(DisplayObject& /*object*/) {}
    // Once a frame for every clip on the display list that was there before
    // the frame began, before it steps.
    virtual void enterFrame(MovieClip& /*clip*/) {}
    // A button's mouse state changed: one format::button_condition bit.
    virtual void buttonTransition(Button& /*button*/, std::uint16_t /*condition*/) {}
    // A frame begins: the first hook of every advance.
    virtual void beginFrame() {}
    // The frame's display list is complete.
    virtual void endOfFrame() {}
    // The pointer (stage twips) after the buttons have taken the event.
    virtual void pointerMoved(double /*x*/, double /*y*/) {}
    virtual void pointerPressed(double /*x*/, double /*y*/) {}
    virtual void pointerReleased(double /*x*/, double /*y*/) {}
};

}  // namespace player::display
