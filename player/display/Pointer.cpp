/*
 * Drives the mouse-state machine of buttons and button-like movie clips from the target the
 * hit-test walk found under the pointer. move settles hovering and pressing for the current
 * target; down and up call move first and then take or release the press. hovered_ and pressed_
 * point at objects the tracker does not own, so forget must run when an object or a clip holding
 * it leaves the display list. stateOf and setState treat every target that is not a Button as a
 * MovieClip, so only those two kinds may be passed in.
 */
#include "player/display/Pointer.h"

#include "player/display/Button.h"
#include "player/display/MovieClip.h"

namespace player::display {

namespace {

MouseState stateOf(const DisplayObject& target) {
    if (target.kind() == CharacterKind::Button) return static_cast<const Button&>(target).mouseState();
    return static_cast<const MovieClip&>(target).mouseState();
}

void setState(DisplayObject& target, MouseState state) {
    if (target.kind() == CharacterKind::Button)
        static_cast<Button&>(target).setMouseState(state);
    else
        static_cast<MovieClip&>(target).setMouseState(state);
}

}  // namespace

// Linear search of the transition table; a pair with no entry, such as Idle to OutDown or any
// state to itself, yields 0, which sets no condition bit.
std::uint16_t conditionOf(MouseState from, MouseState to) {
    using M = MouseState;
    namespace c = format::button_condition;
    struct Step {
        M from, to;
        std::uint16_t condition;
    };
    static constexpr Step kSteps[] = {
        {M::Idle, M::OverUp, c::IdleToOverUp},           {M::OverUp, M::Idle, c::OverUpToIdle},
        {M::OverUp, M::OverDown, c::OverUpToOverDown},   {M::OverDown, M::OverUp, c::OverDownToOverUp},
        {M::OverDown, M::OutDown, c::OverDownToOutDown}, {M::OutDown, M::OverDown, c::OutDownToOverDown},
        {M::OutDown, M::Idle, c::OutDownToIdle},         {M::Idle, M::OverDown, c::IdleToOverDown},
        {M::OverDown, M::Idle, c::OverDownToIdle},
    };
    for (const Step& step : kSteps)
        if (step.from == from && step.to == to) return step.condition;
    return 0;
}

// Only buttons start as targets, with trackAsMenu read from their definition; the script host then
// gets the last word, which is how a movie clip can become a target.
PointerRole pointerRoleOf(const DisplayObject& object) {
    PointerRole role;
    if (object.kind() == CharacterKind::Button) {
        role.target = true;
        role.trackAsMenu = static_cast<const Button&>(object).definition().trackAsMenu;
    }
    object.context().scripts.pointerRole(object, role);
    return role;
}

void PointerTracker::move(DisplayObject* under) {
    // While a target is pressed, staying on it keeps it OverDown and hovered. Leaving it turns it
    // OutDown and still pressed, unless it tracks as a menu.
    if (pressed_) {
        const bool menu = pointerRoleOf(*pressed_).trackAsMenu;
        if (under == pressed_) {
            setState(*pressed_, MouseState::OverDown);
            hovered_ = pressed_;
            return;
        }
        hovered_ = nullptr;
        if (!menu) {
            setState(*pressed_, MouseState::OutDown);
            return;
        }
        // A menu lets go when dragged off, and the next menu target takes over.
        DisplayObject* left = pressed_;
        // A menu target is released to Idle here, and the code below may hand the press to the
        // menu target now under the pointer.
        pressed_ = nullptr;
        setState(*left, MouseState::Idle);
    }
    // Staying over the same hovered target, or over nothing with nothing hovered, changes no
    // state.
    if (under == hovered_) return;
    if (hovered_) {
        DisplayObject* left = hovered_;
        hovered_ = nullptr;
        setState(*left, MouseState::Idle);
    }
    if (!under) return;
    // With the button up, a new target is hovered in OverUp. With the button held, only a menu
    // target is taken, pressed at once in OverDown; any other target stays untouched until
    // release.
    if (!buttonDown_) {
        hovered_ = under;
        setState(*under, MouseState::OverUp);
    } else if (pointerRoleOf(*under).trackAsMenu) {
        hovered_ = pressed_ = under;
        setState(*under, MouseState::OverDown);
    }
}

void PointerTracker::down(DisplayObject* under) {
    // Hover is settled before buttonDown_ is set, so move treats the pointer as not yet pressed. A
    // press then grabs the hovered target, unless move already pressed a menu target.
    move(under);
    buttonDown_ = true;
    // Pressing over nothing presses nothing, but buttonDown_ stays true, so a later move onto a
    // menu target still takes it.
    if (!hovered_ || pressed_) return;
    pressed_ = hovered_;
    setState(*pressed_, MouseState::OverDown);
}

void PointerTracker::up(DisplayObject* under) {
    // move runs while buttonDown_ is still true, so the pressed target gets OverDown or OutDown
    // from where the pointer is released.
    move(under);
    buttonDown_ = false;
    // OverDown means the release happened on the target, which goes back to OverUp and stays
    // hovered. OutDown means the release happened outside; the target goes Idle, and the closing
    // move then lights up whatever is under the pointer.
    if (pressed_) {
        DisplayObject* released = pressed_;
        pressed_ = nullptr;
        if (stateOf(*released) == MouseState::OverDown) {
            setState(*released, MouseState::OverUp);
            return;
        }
        setState(*released, MouseState::Idle);  // released outside
    }
    // Now that the button is up, what is under the pointer lights up.
    move(under);
}

// Walks each tracked target's parent chain, so removing a clip drops any hovered or pressed target
// inside it. The removed object gets no state change.
void PointerTracker::forget(const DisplayObject& removed) {
    const auto within = [&removed](const DisplayObject* target) {
        if (!target) return false;
        if (target == &removed) return true;
        for (const MovieClip* clip = target->parent; clip; clip = clip->parent)
            if (clip == &removed) return true;
        return false;
    };
    if (within(hovered_)) hovered_ = nullptr;
    if (within(pressed_)) pressed_ = nullptr;
}

}  // namespace player::display
