#pragma once
// The states a button (or a movie clip that acts as one) steps through as the
// pointer moves over it, presses and releases.

#include <cstdint>

namespace player::display {

enum class MouseState : std::uint8_t { Idle, OverUp, OverDown, OutDown };

// The format::button_condition bit of a change, or 0 when the change is not
// one step of the state machine.
std::uint16_t conditionOf(MouseState from, MouseState to);

}  // namespace player::display
