#include "ui/Clock.h"

#include "ui/TimePattern.h"

namespace {

struct LongTimeFormat {
    TimeSettings settings = ReadTimeSettings();
    std::wstring pattern = LongTimePattern(settings);
};

LongTimeFormat& Format() {
    static LongTimeFormat format;
    return format;
}

}  // namespace

void RefreshTimeSettings() { Format() = LongTimeFormat{}; }

std::wstring CurrentTimeText() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    const LongTimeFormat& format = Format();
    return FormatTimeOfDay(now, format.pattern, format.settings);
}
