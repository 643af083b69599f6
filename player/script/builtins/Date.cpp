// Date: a moment as milliseconds since 1970 (UTC), read and written in the
// computer's local time or in UTC. "Now" is the computer's clock, not the
// movie's timer.

#include "player/script/Machine.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace player::script {

namespace {

// 24 × 60 × 60 × 1000 milliseconds.
constexpr double kMsPerDay = 86400000.0;

// time is milliseconds since 1970 UTC. NaN marks an invalid date, and an infinite value stays
// infinite; the field code below handles both.
class DateObject : public Object {
public:
    DateObject(Object* prototype, double time) : Object(prototype), time(time) {}
    double time;
};

// ------------------------------------------------------------------ the calendar (proleptic Gregorian)

std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Counts years from March, so January and February belong to the year before and a leap day
    // falls at the end of its year.
    y -= m <= 2;
    // Rounds toward minus infinity, so years before 0 land in the right 400-year era of 146097
    // days.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Gives the day of the year counted from March 1: March 1 gives 0 and February 1 gives 337.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The last shift makes 1 January 1970 day 0: daysFromCivil(1970, 1, 1) is 0.
    return era * 146097 + doe - 719468;
}

struct Civil {
    std::int64_t year;
    int month;  // 0-11
    int day;    // 1-31
};

// The inverse of daysFromCivil: day 0 gives year 1970, month 0, day 1. Negative days work through
// the same floored era.
Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Adds one to the year for January and February, undoing the March-based count.
    return {era * 400 + yoe + (m <= 2), m - 1, d};
}

// A moment's fields (of UTC or of local time, as given).
struct Fields {
    // month is 0-11, date 1-31, and day the weekday with 0 for Sunday; year is the full year.
    double year, month, date, hours, minutes, seconds, ms, day;
};

// An infinite moment has fields all the same: the reference player turns the
// remainder of each (not a number) into the smallest 32-bit integer, which is
// negative, and adds the field's range to it, as it does to a negative remainder.
Fields infiniteFields() {
    constexpr double kLeast = -2147483648.0;
    Fields f;
    f.year = kLeast + 1970;
    f.month = 0;
    f.date = kLeast + 1;
    f.hours = kLeast + 24;
    f.minutes = kLeast + 60;
    f.seconds = kLeast + 60;
    f.ms = kLeast + 1000;
    f.day = kLeast + 7;
    return f;
}

// t may be negative. floor makes days the day that contains t, and within then lies between 0 and
// one day, so t = -1 gives 31 December 1969, 23:59:59.999.
Fields fieldsOf(double t) {
    if (std::isinf(t)) return infiniteFields();
    double days = std::floor(t / kMsPerDay);
    // Past what the calendar's whole-number arithmetic holds, as if infinite.
    if (std::fabs(days) > 1e15) return infiniteFields();
    double within = t - days * kMsPerDay;
    Civil c = civilFromDays(static_cast<std::int64_t>(days));
    Fields f;
    f.year = static_cast<double>(c.year);
    f.month = c.month;
    f.date = c.day;
    f.hours = std::floor(within / 3600000.0);
    f.minutes = std::floor(std::fmod(within, 3600000.0) / 60000.0);
    f.seconds = std::floor(std::fmod(within, 60000.0) / 1000.0);
    f.ms = std::floor(std::fmod(within, 1000.0));
    // Day 0 was a Thursday, hence the +4. The wrap keeps negative days within 0-6.
    double weekday = std::fmod(days + 4, 7.0);
    f.day = weekday < 0 ? weekday + 7 : weekday;
    return f;
}

// MakeDay/MakeTime: months beyond 0-11 and days beyond the month carry over.
// An infinite day or time of day makes an infinite moment; only the year and
// month must be finite.
double makeTime(double year, double month, double date, double h, double min, double s, double ms) {
    for (double v : {year, month})
        if (!std::isfinite(v)) return std::nan("");
    for (double v : {date, h, min, s, ms})
        if (std::isnan(v)) return std::nan("");
    // Whole years of months carry into the year and the rest wraps into 0-11. Month 13 gives the
    // next year's February, and month -1 the previous year's December.
    double y = std::trunc(year) + std::floor(std::trunc(month) / 12);
    double mn = std::fmod(std::trunc(month), 12.0);
    if (mn < 0) mn += 12;
    // Keeps the year within what daysFromCivil's integers hold; years beyond this answer NaN.
    if (std::fabs(y) > 400000) return std::nan("");
    // Counts from day 1 of the month plus date - 1 days, so date 0 is the last day of the month
    // before and date 32 runs into the next month.
    double days = static_cast<double>(daysFromCivil(static_cast<std::int64_t>(y), static_cast<std::int64_t>(mn) + 1, 1)) +
                  std::trunc(date) - 1;
    return days * kMsPerDay + std::trunc(h) * 3600000.0 + std::trunc(min) * 60000.0 + std::trunc(s) * 1000.0 + std::trunc(ms);
}

// ------------------------------------------------------------------ local time

// The local time's offset from UTC at a UTC moment, in milliseconds, from the
// C library's time zone rules (moments it cannot convert use the nearest it can).
double localOffset(double utc) {
    if (!std::isfinite(utc)) return 0;
    double seconds = std::floor(utc / 1000.0);
    // The range runs from 1970 to 2^31 - 1 seconds, which is what a 32-bit time_t holds.
    seconds = std::min(std::max(seconds, 0.0), 2147483647.0);
    std::time_t tt = static_cast<std::time_t>(seconds);
    std::tm* local = std::localtime(&tt);
    if (!local) return 0;
    // Reads the local calendar fields back as if they were UTC seconds. Their difference from
    // seconds is the offset, for example 3600000 for a zone one hour ahead.
    double localSeconds = static_cast<double>(daysFromCivil(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday)) * 86400.0 +
                          local->tm_hour * 3600.0 + local->tm_min * 60.0 + local->tm_sec;
    return (localSeconds - seconds) * 1000.0;
}

double toLocal(double utc) { return utc + localOffset(utc); }
// The offset is known only at a UTC moment, but here a local moment is given. The inner
// localOffset guesses the UTC moment, and the outer one takes the offset at that guess, which
// matters near a daylight-saving change. With a fixed offset of +1 hour, local 3600000 gives 0.
double toUtc(double local) { return local - localOffset(local - localOffset(local)); }

double now() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// "Sat Feb 3 04:05:06 GMT+0100 2001"
std::string format(double t) {
    // Catches NaN and both infinities.
    if (!std::isfinite(t)) return "Invalid Date";
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    double offset = localOffset(t);
    Fields f = fieldsOf(t + offset);
    // Only infiniteFields gives a weekday outside 0-6 (the least 32-bit integer plus 7), so
    // moments too large for the calendar also print as invalid.
    if (f.day < 0 || f.day > 6) return "Invalid Date";  // beyond the calendar
    // Takes whole minutes of offset: 3600000 gives 60, printed as +0100. A zone behind UTC gives a
    // minus sign and the absolute value.
    long minutes = std::lround(offset / 60000.0);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s %s %d %02d:%02d:%02d GMT%c%02ld%02ld %.0f", days[static_cast<int>(f.day)],
                  months[static_cast<int>(f.month)], static_cast<int>(f.date), static_cast<int>(f.hours),
                  static_cast<int>(f.minutes), static_cast<int>(f.seconds), minutes < 0 ? '-' : '+', std::labs(minutes) / 60,
                  std::labs(minutes) % 60, f.year);
    return buffer;
}

// ------------------------------------------------------------------ methods

DateObject* selfDate(const Value& self) { return dynamic_cast<DateObject*>(self.asObject()); }

// Day (the weekday) and Year (the year less 1900) are read through fieldValue. The setters map
// every field but Day onto positions in Fields.
enum class Field { FullYear, Year, Month, Date, Day, Hours, Minutes, Seconds, Milliseconds };

double fieldValue(const Fields& f, Field which) {
    switch (which) {
    case Field::FullYear: return f.year;
    case Field::Year: return f.year - 1900;
    case Field::Month: return f.month;
    case Field::Date: return f.date;
    case Field::Day: return f.day;
    case Field::Hours: return f.hours;
    case Field::Minutes: return f.minutes;
    case Field::Seconds: return f.seconds;
    case Field::Milliseconds: return f.ms;
    }
    return 0;
}

// An invalid date gives NaN for every field. The local getters first shift the moment by the local
// offset.
template <Field F, bool Utc>
Value getter(Machine&, const Value& self, Arguments) {
    DateObject* d = selfDate(self);
    if (!d) return {};
    if (std::isnan(d->time)) return Value(std::nan(""));
    return Value(fieldValue(fieldsOf(Utc ? d->time : toLocal(d->time)), F));
}

// A setter changes the named field and the ones after it that are given.
template <Field F, bool Utc>
Value setter(Machine& m, const Value& self, Arguments args) {
    DateObject* d = selfDate(self);
    if (!d) return {};
    // An invalid date is set using the moment 0 as its base, read in the chosen time.
    double base = std::isnan(d->time) ? 0 : (Utc ? d->time : toLocal(d->time));
    Fields f = fieldsOf(base);
    double* order[] = {&f.year, &f.month, &f.date, &f.hours, &f.minutes, &f.seconds, &f.ms};
    // The position of the named field in order. FullYear and Year both start at the year.
    int first = F == Field::FullYear || F == Field::Year ? 0
                : F == Field::Month                      ? 1
                : F == Field::Date                       ? 2
                : F == Field::Hours                      ? 3
                : F == Field::Minutes                    ? 4
                : F == Field::Seconds                    ? 5
                                                         : 6;
    // How many arguments a setter takes, counting from first: year, month and date for the year
    // setters; month and date; date alone; hours to ms; minutes to ms; seconds and ms; ms alone.
    int count = first == 0 ? 3 : first == 1 ? 2 : first == 3 ? 4 : first == 4 ? 3 : first == 5 ? 2 : 1;
    // Calling a setter with no arguments makes the date invalid (NaN) and answers that.
    if (args.empty()) {
        d->time = std::nan("");
        return Value(d->time);
    }
    // Arguments beyond count are ignored, and fields that are not given keep their current values.
    for (int i = 0; i < count && i < static_cast<int>(args.size()); ++i) *order[first + i] = m.toNumber(args[i]);
    // setYear: two-digit years are of the 1900s.
    if (F == Field::Year && f.year >= 0 && f.year <= 99) f.year += 1900;
    double t = makeTime(f.year, f.month, f.date, f.hours, f.minutes, f.seconds, f.ms);
    // The local setters convert the result back to UTC before storing it.
    d->time = Utc ? t : toUtc(t);
    return Value(d->time);
}

Value getTime(Machine&, const Value& self, Arguments) {
    DateObject* d = selfDate(self);
    return d ? Value(d->time) : Value();
}

Value setTime(Machine& m, const Value& self, Arguments args) {
    DateObject* d = selfDate(self);
    if (!d) return {};
    // Stored as given, without clipping it to a range or making it a whole number.
    d->time = m.toNumber(argument(args, 0));
    return Value(d->time);
}

Value getTimezoneOffset(Machine&, const Value& self, Arguments) {
    DateObject* d = selfDate(self);
    if (!d) return {};
    if (!std::isfinite(d->time)) return Value(std::nan(""));
    // Answers minutes with the sign reversed: a zone one hour ahead of UTC gives -60.
    return Value(-localOffset(d->time) / 60000.0);
}

Value toString(Machine&, const Value& self, Arguments) {
    DateObject* d = selfDate(self);
    return d ? Value(format(d->time)) : Value();
}

// Date.UTC(year, month, date, hours, minutes, seconds, ms).
double timeFromArguments(Machine& m, Arguments args) {
    // Defaults: date 1, and every other field 0.
    double v[7] = {0, 0, 1, 0, 0, 0, 0};
    for (std::size_t i = 0; i < 7 && i < args.size(); ++i) v[i] = m.toNumber(args[i]);
    // Years 0-99 are read as 1900-1999, so Date.UTC(99, 0) is 1 January 1999, that is
    // 915148800000.
    if (v[0] >= 0 && v[0] <= 99) v[0] += 1900;
    return makeTime(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
}

Value utc(Machine& m, const Value&, Arguments args) {
    // Fewer than two arguments answer NaN.
    if (args.size() < 2) return Value(std::nan(""));
    return Value(timeFromArguments(m, args));
}

// Calling Date without new answers the current time as a string and ignores any arguments.
Value callDate(Machine&, const Value&, Arguments) { return Value(format(now())); }

// Ignores self and makes a new DateObject. One argument is taken as milliseconds since 1970 UTC;
// two or more are taken as local calendar fields.
Value constructDate(Machine& m, const Value&, Arguments args) {
    double t;
    if (args.empty())
        t = now();
    else if (args.size() == 1)
        t = m.toNumber(args[0]);
    else
        t = toUtc(timeFromArguments(m, args));
    return m.heap().make<DateObject>(m.builtins().datePrototype, t);
}

}  // namespace

void installDate(Machine& m) {
    Object* prototype = m.newObject();
    m.builtins().datePrototype = prototype;
    // callDate runs for plain calls and constructDate for new.
    NativeFunction* date = m.newClass(prototype, callDate, constructDate);
    m.defineMethod(date, "UTC", utc);
    m.defineMethod(prototype, "getFullYear", getter<Field::FullYear, false>);
    m.defineMethod(prototype, "getYear", getter<Field::Year, false>);
    m.defineMethod(prototype, "getMonth", getter<Field::Month, false>);
    m.defineMethod(prototype, "getDate", getter<Field::Date, false>);
    m.defineMethod(prototype, "getDay", getter<Field::Day, false>);
    m.defineMethod(prototype, "getHours", getter<Field::Hours, false>);
    m.defineMethod(prototype, "getMinutes", getter<Field::Minutes, false>);
    m.defineMethod(prototype, "getSeconds", getter<Field::Seconds, false>);
    m.defineMethod(prototype, "getMilliseconds", getter<Field::Milliseconds, false>);
    m.defineMethod(prototype, "getUTCFullYear", getter<Field::FullYear, true>);
    m.defineMethod(prototype, "getUTCYear", getter<Field::Year, true>);
    m.defineMethod(prototype, "getUTCMonth", getter<Field::Month, true>);
    m.defineMethod(prototype, "getUTCDate", getter<Field::Date, true>);
    m.defineMethod(prototype, "getUTCDay", getter<Field::Day, true>);
    m.defineMethod(prototype, "getUTCHours", getter<Field::Hours, true>);
    m.defineMethod(prototype, "getUTCMinutes", getter<Field::Minutes, true>);
    m.defineMethod(prototype, "getUTCSeconds", getter<Field::Seconds, true>);
    m.defineMethod(prototype, "getUTCMilliseconds", getter<Field::Milliseconds, true>);
    m.defineMethod(prototype, "setFullYear", setter<Field::FullYear, false>);
    m.defineMethod(prototype, "setYear", setter<Field::Year, false>);
    m.defineMethod(prototype, "setMonth", setter<Field::Month, false>);
    m.defineMethod(prototype, "setDate", setter<Field::Date, false>);
    m.defineMethod(prototype, "setHours", setter<Field::Hours, false>);
    m.defineMethod(prototype, "setMinutes", setter<Field::Minutes, false>);
    m.defineMethod(prototype, "setSeconds", setter<Field::Seconds, false>);
    m.defineMethod(prototype, "setMilliseconds", setter<Field::Milliseconds, false>);
    m.defineMethod(prototype, "setUTCFullYear", setter<Field::FullYear, true>);
    m.defineMethod(prototype, "setUTCMonth", setter<Field::Month, true>);
    m.defineMethod(prototype, "setUTCDate", setter<Field::Date, true>);
    m.defineMethod(prototype, "setUTCHours", setter<Field::Hours, true>);
    m.defineMethod(prototype, "setUTCMinutes", setter<Field::Minutes, true>);
    m.defineMethod(prototype, "setUTCSeconds", setter<Field::Seconds, true>);
    m.defineMethod(prototype, "setUTCMilliseconds", setter<Field::Milliseconds, true>);
    m.defineMethod(prototype, "getTime", getTime);
    // valueOf shares getTime, so it answers the same milliseconds.
    m.defineMethod(prototype, "valueOf", getTime);
    m.defineMethod(prototype, "setTime", setTime);
    m.defineMethod(prototype, "getTimezoneOffset", getTimezoneOffset);
    m.defineMethod(prototype, "toString", toString);
    m.define(m.global(), "Date", date);
}

}  // namespace player::script
