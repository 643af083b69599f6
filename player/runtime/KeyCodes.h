#pragma once
// The key codes scripts see (Key.getCode and Key's constants): the
// reference player's, which are Windows' virtual key codes. Letters are
// their capital's code and digits their own; the numeric pad is 96 to 111,
// F1 to F15 are 112 to 126.

namespace player::script::keys {

inline constexpr int Backspace = 8, Tab = 9, Enter = 13, Shift = 16, Control = 17, Alt = 18, CapsLock = 20;
inline constexpr int Escape = 27, Space = 32, PageUp = 33, PageDown = 34, End = 35, Home = 36;
inline constexpr int Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46;
inline constexpr int NumLock = 144, ScrollLock = 145;

}  // namespace player::script::keys
