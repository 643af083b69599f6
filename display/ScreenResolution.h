#pragma once

#include <cstdint>

// The primary screen's size in pixels as found at start-up; restored at close.
extern std::int32_t SavedScreenWidth;
extern std::int32_t SavedScreenHeight;

// Saves the display's real current mode: its pixel size from the display
// settings, not the screen metrics, which a program without DPI awareness
// sees scaled down on a desktop scaled to 125 % or 150 %.
void SaveScreenResolution();

// The size to restore: the current display settings' pixel size when the
// query succeeded and gave one, else the screen metrics.
struct ScreenSize {
    std::int32_t width, height;
};
ScreenSize SizeToRestore(bool settingsRead, const ScreenSize& settings, const ScreenSize& metrics);

// Asks the primary display for a new pixel size only; depth and refresh rate
// stay as they are. A size the display refuses is silently ignored.
void SetDisplayResolution(int width, int height);
