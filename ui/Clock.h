#pragma once
#include <string>

// The time of day in the user's long time pattern. The regional settings
// are read once and again after RefreshTimeSettings.
std::wstring CurrentTimeText();
void RefreshTimeSettings();
