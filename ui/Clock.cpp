#include "ui/Clock.h"

#include <optional>

#include "ui/TimePattern.h"

namespace {

struct LongTimeFormat {
    TimeSettings settings = ReadTimeSettings();
    std::wstring pattern = LongTimePattern(settings);
};

// Read when first needed and at every refresh, never twice in a row.
std::optional<LongTimeFormat>& Format() {
    static std::optional<LongTimeFormat> format;
    return format;
}

}  // namespace

void RefreshTimeSettings() { Format().emplace(); }

std::wstring CurrentTimeText() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    std::optional<LongTimeFormat>& format = Format();
    if (!format) format.emplace();
    return FormatTimeOfDay(now, format->pattern, format->settings);
}
