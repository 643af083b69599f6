/*
 * Checks that LongTimePattern builds a pattern from TimeSettings and that FormatTimeOfDay fills it
 * from a SYSTEMTIME's hour, minute and second. The cases cover 24- and 12-hour clocks, the hour's
 * leading zero, separators of any length, and AM/PM designators before or after the time.
 */
#include "ui/TimePattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The date is fixed; only the time fields appear in any expected text.
SYSTEMTIME At(WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME time{};
    time.wYear = 2024;
    time.wMonth = 3;
    time.wDay = 1;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
}

// leadingZero pads only the hour; minutes and seconds show two digits in every case, as in
// "9:05:09".
TimeSettings Clock24(bool leadingZero, std::wstring separator = L":")
{
    TimeSettings settings;
    settings.leadingZero = leadingZero;
    settings.separator = std::move(separator);
    return settings;
}

// designatorFirst puts the designator and a space before the time instead of after it.
TimeSettings Clock12(bool designatorFirst, std::wstring am = L"AM", std::wstring pm = L"PM")
{
    TimeSettings settings;
    settings.twelveHour = true;
    settings.designatorFirst = designatorFirst;
    settings.amDesignator = std::move(am);
    settings.pmDesignator = std::move(pm);
    return settings;
}

struct TimeCase {
    const char* name;
    TimeSettings settings;
    SYSTEMTIME time;
    std::wstring expected;
};

class FormatTimeOfDayTest : public testing::TestWithParam<TimeCase> {};

TEST_P(FormatTimeOfDayTest, FollowsTheRegionalSettings)
{
    const TimeCase& c = GetParam();
    EXPECT_EQ(FormatTimeOfDay(c.time, LongTimePattern(c.settings), c.settings), c.expected);
}

// In 12 hours, hour 0 shows as 12 AM, 12 as 12 PM and 14 as 2 PM. The lambda names each instance
// by its name field, so a failure reads, for example, as H12Noon.
INSTANTIATE_TEST_SUITE_P(
    Locales, FormatTimeOfDayTest,
    testing::Values(
        TimeCase{"H24NoZeroMorning", Clock24(false), At(9, 5, 9), L"9:05:09"},
        TimeCase{"H24NoZeroAfternoon", Clock24(false), At(14, 5, 9), L"14:05:09"},
        TimeCase{"H24NoZeroMidnight", Clock24(false), At(0, 0, 0), L"0:00:00"},
        TimeCase{"H24LeadingZero", Clock24(true), At(9, 5, 9), L"09:05:09"},
        TimeCase{"H24LeadingZeroMidnight", Clock24(true), At(0, 15, 0), L"00:15:00"},
        TimeCase{"OtherSeparator", Clock24(false, L"."), At(23, 59, 59), L"23.59.59"},
        TimeCase{"H12AfterMorning", Clock12(false), At(9, 5, 9), L"9:05:09 AM"},
        TimeCase{"H12AfterAfternoon", Clock12(false), At(14, 5, 9), L"2:05:09 PM"},
        TimeCase{"H12QuarterPastMidnight", Clock12(false), At(0, 15, 0), L"12:15:00 AM"},
        TimeCase{"H12Noon", Clock12(false), At(12, 0, 0), L"12:00:00 PM"},
        TimeCase{"H12BeforeWithWideDesignator", Clock12(true, L"午前", L"午後"), At(0, 15, 0),
                 L"午前 12:15:00"},
        TimeCase{"H12BeforeAfternoon", Clock12(true, L"午前", L"午後"), At(23, 1, 2),
                 L"午後 11:01:02"}),
    [](const testing::TestParamInfo<TimeCase>& info) { return std::string(info.param.name); });

// Hour 13 becomes 1, padded to "01" even on a 12-hour clock, and the whole " h " goes between each
// pair of fields.
TEST(FormatTimeOfDay, SeparatorOfSeveralCharactersAndLeadingZeroInTwelveHours)
{
    TimeSettings settings = Clock12(false);
    settings.leadingZero = true;
    settings.separator = L" h ";
    EXPECT_EQ(FormatTimeOfDay(At(13, 7, 8), LongTimePattern(settings), settings), L"01 h 07 h 08 PM");
}

} // namespace
