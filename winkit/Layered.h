#pragma once
// Whole-window opacity, looked up by name so the program still runs where
// the system has none: there the window is never made layered.
#include <windows.h>

namespace winkit {

bool LayeredWindowsAvailable();
void SetWindowOpacity(HWND window, BYTE alpha);

}  // namespace winkit
