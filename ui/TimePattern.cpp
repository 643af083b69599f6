/*
 * Reads the user's time-of-day locale items into TimeSettings, turns them into a pattern with "h",
 * "mm", "ss", ":" and "AMPM" tokens, and formats a SYSTEMTIME by walking that pattern. The pattern
 * and the settings must come from the same reading, since the designators and separator are taken
 * from the settings at format time.
 */
#include "ui/TimePattern.h"

#include <string_view>

namespace {

// The first call asks for the size including the terminating null. The resize drops that null, and
// any failure yields an empty string.
std::wstring ReadLocaleText(LCTYPE item) {
    const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, item, nullptr, 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    const int written = GetLocaleInfoW(LOCALE_USER_DEFAULT, item, text.data(), length);
    text.resize(written > 0 ? static_cast<std::size_t>(written - 1) : 0);
    return text;
}

// The numeric items come back as text: "0" or "1".
bool ReadLocaleFlag(LCTYPE item) { return ReadLocaleText(item) == L"1"; }

void AppendNumber(std::wstring& out, int value, bool twoDigits) {
    // Only values below 10 get padding: 7 gives "07", 12 stays "12".
    if (twoDigits && value < 10) out += L'0';
    out += std::to_wstring(value);
}

constexpr std::wstring_view DesignatorToken = L"AMPM";

}  // namespace

TimeSettings ReadTimeSettings() {
    TimeSettings settings;
    settings.leadingZero = ReadLocaleFlag(LOCALE_ITLZERO);
    // A locale value of "1" means 24-hour, so anything else counts as 12-hour.
    settings.twelveHour = !ReadLocaleFlag(LOCALE_ITIME);
    settings.amDesignator = ReadLocaleText(LOCALE_S1159);
    settings.pmDesignator = ReadLocaleText(LOCALE_S2359);
    settings.designatorFirst = ReadLocaleFlag(LOCALE_ITIMEMARKPOSN);
    settings.separator = ReadLocaleText(LOCALE_STIME);
    return settings;
}

std::wstring LongTimePattern(const TimeSettings& settings) {
    std::wstring pattern = settings.leadingZero ? L"hh:mm:ss" : L"h:mm:ss";
    if (settings.twelveHour) {
        const std::wstring designator(DesignatorToken);
        pattern = settings.designatorFirst ? designator + L' ' + pattern : pattern + L' ' + designator;
    }
    return pattern;
}

std::wstring FormatTimeOfDay(const SYSTEMTIME& time, const std::wstring& pattern, const TimeSettings& settings) {
    // The 12-hour clock is chosen by the pattern's token, not by settings.twelveHour.
    const bool twelveHour = pattern.find(DesignatorToken) != std::wstring::npos;
    int hour = time.wHour;
    if (twelveHour) {
        // 0 becomes 12, 13 becomes 1, and 12 stays 12.
        hour %= 12;
        if (hour == 0) hour = 12;
    }

    std::wstring out;
    std::wstring_view rest = pattern;
    while (!rest.empty()) {
        // Longer tokens are tried before "h", so "hh" is not read as two hours. The designator
        // follows the raw wHour: 12:05 is PM.
        if (rest.starts_with(DesignatorToken)) {
            out += time.wHour < 12 ? settings.amDesignator : settings.pmDesignator;
            rest.remove_prefix(DesignatorToken.size());
        } else if (rest.starts_with(L"hh")) {
            AppendNumber(out, hour, true);
            rest.remove_prefix(2);
        } else if (rest.starts_with(L"h")) {
            AppendNumber(out, hour, false);
            rest.remove_prefix(1);
        } else if (rest.starts_with(L"mm")) {
            AppendNumber(out, time.wMinute, true);
            rest.remove_prefix(2);
        } else if (rest.starts_with(L"ss")) {
            AppendNumber(out, time.wSecond, true);
            rest.remove_prefix(2);
        } else if (rest.front() == L':') {
            out += settings.separator;
            rest.remove_prefix(1);
        } else {
            out += rest.front();
            rest.remove_prefix(1);
        }
    }
    return out;
}
