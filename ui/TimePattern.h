#pragma once

#include <string>

#include <windows.h>

// The parts of the user's regional settings that shape the clock. Texts are
// wide: designators need not fit the ANSI code page.
struct TimeSettings {
    bool leadingZero = false;
    bool twelveHour = false;
    std::wstring amDesignator;
    std::wstring pmDesignator;
    bool designatorFirst = false;
    std::wstring separator = L":";
};

// Reads the current user locale; call again after the system announces a
// settings change.
TimeSettings ReadTimeSettings();

// Builds the long time pattern, e.g. "h:mm:ss" or "AMPM hh:mm:ss". In the
// pattern ":" stands for the locale's separator and "AMPM" for its designator,
// both filled in by FormatTimeOfDay.
std::wstring LongTimePattern(const TimeSettings& settings);

// Formats the time of day of `time` with `pattern`. Tokens (case matters):
// "hh"/"h" the hour with/without a leading zero, "mm" minutes, "ss" seconds,
// "AMPM" the designator (its presence also switches the hours to 12, 1 … 11),
// ":" the separator; anything else is copied as it is.
std::wstring FormatTimeOfDay(const SYSTEMTIME& time, const std::wstring& pattern, const TimeSettings& settings);
