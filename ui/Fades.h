#pragma once

#include <array>
#include <functional>

#include <windows.h>

// Whole-window opacity steps, issued back to back with no pause. Both stop
// one step short of the ends: the shown window rests at 252, and a closing
// window is at 4 when it goes.
using OpacitySteps = std::array<BYTE, 63>;

OpacitySteps FadeInSteps();   // 4, 8, … 252
OpacitySteps FadeOutSteps();  // 252, 248, … 4

using OpacitySetter = std::function<void(BYTE)>;

void FadeIn(const OpacitySetter& setOpacity);
void FadeOut(const OpacitySetter& setOpacity);
