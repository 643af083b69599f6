#pragma once
// A button instance: the characters of the state it shows, its hit area, and
// the mouse states that choose between them.

#include "player/display/DisplayObject.h"
#include "player/display/MouseState.h"

#include <optional>

namespace player::display {

enum class ButtonFace { Up, Over, Down };

// What a button shows in a mouse state.
ButtonFace faceOf(MouseState state);

class Button : public DisplayObject {
public:
    Button(Context& context, const format::Button& definition, std::uint16_t character, int depth, MovieClip* parent);

    const format::Button& definition() const { return definition_; }
    MouseState mouseState() const { return mouseState_; }
    // One step of the state machine: rebuilds the shown characters when the
    // face changes and tells the script host of the transition.
    void setMouseState(MouseState state);

    const DisplayList& shown() const { return shown_; }
    // The hit area's characters, made on first use.
    const DisplayList& hitArea() const;

private:
    void show(ButtonFace face);

    const format::Button& definition_;
    MouseState mouseState_ = MouseState::Idle;
    DisplayList shown_;
    mutable std::optional<DisplayList> hitArea_;
};

}  // namespace player::display
