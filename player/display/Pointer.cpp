#include "player/display/Pointer.h"

#include "player/display/MovieClip.h"

namespace player::display {

void PointerTracker::move(Button* under) {
    if (pressed_) {
        const bool menu = pressed_->definition().trackAsMenu;
        if (under == pressed_) {
            pressed_->setMouseState(MouseState::OverDown);
            hovered_ = pressed_;
            return;
        }
        hovered_ = nullptr;
        if (!menu) {
            pressed_->setMouseState(MouseState::OutDown);
            return;
        }
        // A menu lets go when dragged off, and the next menu button takes over.
        pressed_->setMouseState(MouseState::Idle);
        pressed_ = nullptr;
    }
    if (under == hovered_) return;
    if (hovered_) hovered_->setMouseState(MouseState::Idle);
    hovered_ = nullptr;
    if (!under) return;
    if (!buttonDown_) {
        hovered_ = under;
        under->setMouseState(MouseState::OverUp);
    } else if (under->definition().trackAsMenu) {
        hovered_ = pressed_ = under;
        under->setMouseState(MouseState::OverDown);
    }
}

void PointerTracker::down(Button* under) {
    move(under);
    buttonDown_ = true;
    if (!hovered_ || pressed_) return;
    pressed_ = hovered_;
    pressed_->setMouseState(MouseState::OverDown);
}

void PointerTracker::up(Button* under) {
    move(under);
    buttonDown_ = false;
    if (pressed_) {
        Button* released = pressed_;
        pressed_ = nullptr;
        if (released->mouseState() == MouseState::OverDown) {
            released->setMouseState(MouseState::OverUp);
            return;
        }
        released->setMouseState(MouseState::Idle);  // released outside
    }
    // Now that the button is up, what is under the pointer lights up.
    move(under);
}

void PointerTracker::forget(const DisplayObject& removed) {
    const auto within = [&removed](const Button* button) {
        if (!button) return false;
        if (button == &removed) return true;
        for (const MovieClip* clip = button->parent; clip; clip = clip->parent)
            if (clip == &removed) return true;
        return false;
    };
    if (within(hovered_)) hovered_ = nullptr;
    if (within(pressed_)) pressed_ = nullptr;
}

}  // namespace player::display
