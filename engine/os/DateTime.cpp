/*
 * Converts between calendar fields and a single count of 100 ns ticks, and builds arithmetic,
 * local-time conversion and formatting on that count. The calendar constructor checks its parts
 * and turns them into a day number, and the year, month and day getters run the inverse
 * calculation on each call. The Add functions scale their unit to ticks with saturation, then add
 * with clamping, so a huge argument ends at a range limit instead of overflowing. Zone rules come
 * from TimeZoneInfo::Local().
 */
#include "engine/os/DateTime.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/os/TimeZoneInfo.h"

namespace Kiva {

namespace {

// Days from 0001-01-01 to year-month-day (proleptic Gregorian).
std::int64_t DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, which puts the leap day at the very end; January and February
    // therefore belong to the previous year.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // March becomes 0, January 10 and February 11.
    const std::int64_t mp = (month + 9) % 12;
    // The division yields the days before month mp in a March-based year: 31 for April (mp 1), 61
    // for May (mp 2).
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 the days from 0000-03-01 to
    // 1970-01-01. For 0001-01-01, doe is 306 and the function returns 306 - 719468 + 719162 = 0.
    const std::int64_t daysFrom1970 = era * 146097 + doe - 719468;
    return daysFrom1970 + 719162;  // 1970-01-01 is day 719162 from 0001-01-01
}

// Inverse of DaysFromCivil, using the same March-based year: day 0 gives z = 306, mp = 10, and so
// 0001-01-01.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
    const std::int64_t z = days - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing by 365. For the last day of an era, doe = 146096,
    // this gives 145999 / 365 = 399; a plain division would give 400, a year too many.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

std::int64_t Clamp(std::int64_t ticks) {
    if (ticks < 0 || ticks > DateTime::MaxTicks) {
        Log::Error("DateTime: value outside 0001-01-01..9999-12-31, clamped");
        return ticks < 0 ? 0 : DateTime::MaxTicks;
    }
    return ticks;
}

// a + b, clamped to the range without signed overflow.
std::int64_t AddClamped(std::int64_t a, std::int64_t b) {
    // Compared by subtraction because a + b itself could overflow. Passing a value one past the
    // end makes Clamp log the error and return that end.
    if (b > 0 && a > DateTime::MaxTicks - b) return Clamp(DateTime::MaxTicks + 1);
    // Never negate b: -INT64_MIN does not exist. a is in range (>= 0), so
    // a + b cannot overflow when b < 0.
    if (b < 0 && a + b < 0) return Clamp(-1);
    return a + b;
}

// Saturates to one tick beyond the range, which AddClamped then clamps. For days the limit is
// 3652059, so 4000000 days becomes MaxTicks + 1 without the multiplication being done.
std::int64_t Scale(std::int64_t value, std::int64_t unit) {
    const std::int64_t limit = DateTime::MaxTicks / unit + 1;
    if (value > limit) return DateTime::MaxTicks + 1;
    if (value < -limit) return -(DateTime::MaxTicks + 1);
    return value * unit;
}

void AppendNumber(std::string& out, long long value, int minDigits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", minDigits, value);
    out += buf;
}

}  // namespace

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(Clamp(ticks)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : kind_(kind) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999) {
        Log::Error("DateTime: invalid date or time");
        // ticks_ keeps its initial 0, so the result is 0001-01-01 with the requested kind.
        return;
    }
    ticks_ = DaysFromCivil(year, month, day) * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute +
             second * TicksPerSecond + millisecond * TicksPerMillisecond;
}

// 2000 is a leap year, 1900 is not.
bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

DateTime DateTime::UtcNow() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(since);
    return DateTime(UnixEpochTicks + ticks.count(), DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

void DateTime::Civil(int& year, int& month, int& day) const { CivilFromDays(ticks_ / TicksPerDay, year, month, day); }

int DateTime::Year() const {
    int y, m, d;
    Civil(y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    Civil(y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    Civil(y, m, d);
    return d;
}
// Example: 1970-01-01 is day 719162, and 719163 % 7 = 4, a Thursday.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks_ / TicksPerDay + 1) % 7); }  // 0001-01-01 was a Monday
int DateTime::DayOfYear() const {
    const int y = Year();
    return static_cast<int>(ticks_ / TicksPerDay - DaysFromCivil(y, 1, 1)) + 1;
}

DateTime DateTime::AddTicks(std::int64_t ticks) const { return DateTime(AddClamped(ticks_, ticks), kind_); }
DateTime DateTime::AddMilliseconds(std::int64_t ms) const { return AddTicks(Scale(ms, TicksPerMillisecond)); }
DateTime DateTime::AddSeconds(std::int64_t s) const { return AddTicks(Scale(s, TicksPerSecond)); }
DateTime DateTime::AddDays(std::int64_t days) const { return AddTicks(Scale(days, TicksPerDay)); }

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    return TimeZoneInfo::Local()->ConvertTimeToUtc(*this);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    // The inner SpecifyKind makes an unspecified value count as UTC; the outer one marks the
    // result Local, so converting it again returns it unchanged.
    return SpecifyKind(TimeZoneInfo::Local()->ConvertTimeFromUtc(SpecifyKind(*this, DateTimeKind::Utc)),
                       DateTimeKind::Local);
}

std::string DateTime::ToString(std::string_view format) const {
    int year, month, day;
    Civil(year, month, day);
    const int hour = Hour();
    std::string out;
    out.reserve(format.size() + 8);
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        // The length of a run of equal characters selects the field's width.
        std::size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        switch (c) {
            case 'y':
                // For 2005, y gives 5, yy gives 05 and yyyy gives 2005.
                if (run <= 2) AppendNumber(out, year % 100, static_cast<int>(run));
                else AppendNumber(out, year, static_cast<int>(run));
                break;
            // Longer runs stay at two digits, so MMM in March prints 03, not a month name.
            case 'M': AppendNumber(out, month, run >= 2 ? 2 : 1); break;
            case 'd': AppendNumber(out, day, run >= 2 ? 2 : 1); break;
            case 'H': AppendNumber(out, hour, run >= 2 ? 2 : 1); break;
            // Hours 0 and 12 both print as 12; 13 prints as 1.
            case 'h': AppendNumber(out, hour % 12 == 0 ? 12 : hour % 12, run >= 2 ? 2 : 1); break;
            case 'm': AppendNumber(out, Minute(), run >= 2 ? 2 : 1); break;
            case 's': AppendNumber(out, Second(), run >= 2 ? 2 : 1); break;
            case 't': out += run >= 2 ? (hour < 12 ? "AM" : "PM") : (hour < 12 ? "A" : "P"); break;
            case 'f':
            case 'F': {
                const std::size_t digits = run > 7 ? 7 : run;
                std::string frac;
                // Padded to all seven digits before cutting, which keeps leading zeros: 5 ms is
                // 50000 ticks, "0050000", and fff gives 005. Extra digits are cut off, not
                // rounded.
                AppendNumber(frac, ticks_ % TicksPerSecond, 7);
                frac.resize(digits);
                if (c == 'F') {
                    while (!frac.empty() && frac.back() == '0') frac.pop_back();
                    // With no fraction left, the point before it goes too: "ss.FFF" prints just 07
                    // at exactly 7 seconds.
                    if (frac.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += frac;
                break;
            }
            case '\'':
            case '"': {
                const std::size_t close = format.find(c, i + 1);
                // An unclosed quote makes the rest of the format literal.
                const std::size_t end = close == std::string_view::npos ? format.size() : close;
                out.append(format.substr(i + 1, end - i - 1));
                i = close == std::string_view::npos ? format.size() : close + 1;
                continue;
            }
            case '\\':
                if (i + 1 < format.size()) out += format[i + 1];
                // Steps over the escaped character as well; a lone backslash at the end prints
                // nothing and ends the loop.
                i += 2;
                continue;
            default: out.append(run, c); break;
        }
        i += run;
    }
    return out;
}

}  // namespace Kiva
