#include "display/ScreenResolution.h"

#include <windows.h>

#if !defined(_WIN64)
// The record size handed to the driver must be the classic ANSI layout.
static_assert(sizeof(DEVMODEA) == 156);
#endif

std::int32_t SavedScreenWidth = 0;
std::int32_t SavedScreenHeight = 0;

void SaveScreenResolution() {
    SavedScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    SavedScreenHeight = GetSystemMetrics(SM_CYSCREEN);
}

void SetDisplayResolution(int width, int height) {
    DEVMODEA mode{};
    mode.dmSize = sizeof(DEVMODEA);
    mode.dmDriverExtra = 0;
    // Mode 0 of the device list only seeds the record; since just the pixel
    // size is flagged below, the running mode's depth and refresh rate are kept.
    // Neither result is checked: a refused size leaves the display as it is.
    EnumDisplaySettingsA(nullptr, 0, &mode);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    // Flags 0: a dynamic change, not stored as the user's setting.
    ChangeDisplaySettingsA(&mode, 0);
}
