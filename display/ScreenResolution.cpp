#include "display/ScreenResolution.h"

#include <windows.h>

#if !defined(_WIN64)
// The record size handed to the driver must be the classic ANSI layout.
static_assert(sizeof(DEVMODEA) == 156);
#endif

std::int32_t SavedScreenWidth = 0;
std::int32_t SavedScreenHeight = 0;

ScreenSize SizeToRestore(bool settingsRead, const ScreenSize& settings, const ScreenSize& metrics) {
    if (settingsRead && settings.width > 0 && settings.height > 0) return settings;
    return metrics;
}

void SaveScreenResolution() {
    DEVMODEW current{};
    current.dmSize = sizeof current;
    const bool read = EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &current) &&
                      (current.dmFields & (DM_PELSWIDTH | DM_PELSHEIGHT)) == (DM_PELSWIDTH | DM_PELSHEIGHT);
    const ScreenSize saved = SizeToRestore(
        read, {static_cast<std::int32_t>(current.dmPelsWidth), static_cast<std::int32_t>(current.dmPelsHeight)},
        {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    SavedScreenWidth = saved.width;
    SavedScreenHeight = saved.height;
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
