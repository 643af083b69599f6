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

// How a button or a movie clip takes the pointer. The display list gives a
// button its part (a target, a menu when its definition says so) and a clip
// none; the script host may change it as the object's scripts ask.
struct PointerRole {
    bool target = false;     // catches the pointer and steps through the mouse states
    bool handCursor = true;  // the pointer is a hand over it
    bool trackAsMenu = false;
    // Whose shape catches the pointer in place of the object's own (it may
    // lie anywhere in the tree, shown or not); nullptr: the object's own.
    const DisplayObject* hitArea = nullptr;
};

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
    // An instance is about to leave its timeline's list (by that timeline's
    // own tags when byTimeline). true when scripts still have unload code to
    // run for it: the list then keeps it, moved below every depth (to
    // -depth - 1, where it plays no more), until the host removes it.
    virtual bool unloading(DisplayObject& /*object*/, bool /*byTimeline*/) { return false; }
    // Once a frame for every clip on the display list that was there before
    // the frame began, before it steps.
    virtual void enterFrame(MovieClip& /*clip*/) {}
    // A button's mouse state changed: one format::button_condition bit.
    virtual void buttonTransition(Button& /*button*/, std::uint16_t /*condition*/) {}
    // The same for a clip that is a pointer target.
    virtual void clipTransition(MovieClip& /*clip*/, std::uint16_t /*condition*/) {}
    // Asked whenever the pointer is placed against the display list: role
    // comes with what the display list gives the object.
    virtual void pointerRole(const DisplayObject& /*object*/, PointerRole& /*role*/) {}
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
