#pragma once
// DateTime: a calendar date and time of day, counted in ticks of 100 ns from
// 0001-01-01 00:00:00 (proleptic Gregorian), with a kind telling whether it
// is UTC, local time, or unspecified wall-clock time.
//
// Range: 0001-01-01 00:00:00 to 9999-12-31 23:59:59.9999999. Arithmetic that
// would leave the range logs an error and clamps to the nearest end; an
// invalid calendar date logs an error and gives MinValue. Nothing throws.
//
// Local time is the zone TimeZoneInfo::Local() reports. Comparisons look at
// the ticks only, never at the kind. A plain value; any thread.
#include <cstdint>
#include <string>
#include <string_view>

namespace Kiva {

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
    // Ticks of 1970-01-01 00:00:00.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    // `ticks` outside the range is clamped (with an error line).
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // From calendar parts; an invalid date or time logs an error and gives MinValue.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime MinValue() { return DateTime(); }
    // 1970-01-01 00:00:00 UTC; usable in constant initialisation.
    static constexpr DateTime UnixEpochUtc() { return DateTime(UnixEpochTicks, DateTimeKind::Utc, Unchecked{}); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }
    static DateTime UtcNow();
    static DateTime Now();
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.ticks_, kind); }
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);  // 0 for a bad month

    std::int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
    int Minute() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }
    int DayOfWeek() const;  // 0 Sunday .. 6 Saturday
    int DayOfYear() const;  // 1..366
    DateTime Date() const { return DateTime(ticks_ - ticks_ % TicksPerDay, kind_); }

    // Same kind, shifted; clamped to the range.
    DateTime AddTicks(std::int64_t ticks) const;
    DateTime AddMilliseconds(std::int64_t milliseconds) const;
    DateTime AddSeconds(std::int64_t seconds) const;
    DateTime AddDays(std::int64_t days) const;

    // A local or unspecified value is read as local time; a UTC value stays.
    DateTime ToUniversalTime() const;
    // A UTC or unspecified value is read as UTC; a local value stays.
    DateTime ToLocalTime() const;

    // Custom format with the usual pattern letters: yyyy yy MM M dd d HH H hh h
    // mm m ss s f..fffffff F..FFFFFFF tt; text in '...' or "..." and a
    // character after \ are literal; every other character is copied.
    // Example: "yyyy-MM-dd HH:mm:ss.fff".
    std::string ToString(std::string_view format = "yyyy-MM-dd HH:mm:ss") const;

    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
    friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }

private:
    struct Unchecked {};
    constexpr DateTime(std::int64_t ticks, DateTimeKind kind, Unchecked) : ticks_(ticks), kind_(kind) {}
    void Civil(int& year, int& month, int& day) const;

    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace Kiva
