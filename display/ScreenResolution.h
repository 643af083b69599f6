#pragma once

#include <cstdint>

// The primary screen's size in pixels as found at start-up; restored at close.
extern std::int32_t SavedScreenWidth;
extern std::int32_t SavedScreenHeight;

void SaveScreenResolution();

// Asks the primary display for a new pixel size only; depth and refresh rate
// stay as they are. A size the display refuses is silently ignored.
void SetDisplayResolution(int width, int height);
