/*
 * Checks the date type, which counts ticks of 100 nanoseconds from the start of year 1 and carries
 * a kind: UTC, local or unspecified. The tests cover conversion between calendar fields and ticks,
 * arithmetic at both ends of the range, custom format strings and time zone conversion. Bad input
 * never throws: it gives a defined value and one error line, so those cases check the result and
 * the log together.
 */
#include <gtest/gtest.h>

#include "engine/os/DateTime.h"
#include "tests/common/LogCapture.h"
#include "tests/common/ScopedTimeZone.h"

namespace Kiva {
namespace {

TEST(DateTime, CalendarRoundTrips) {
    struct Case {
        int y, m, d, h, mi, s, ms;
        std::int64_t ticks;
        int dayOfWeek;
    };
    // A millisecond is 10,000 ticks, so the last one of year 9999 begins 9,999 ticks before
    // MaxTicks. Days of the week count from Sunday as 0: 1 January 1970, a Thursday, gives 4. The
    // year 2000 is a leap year because it is divisible by 400.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 0, 1},
        {1970, 1, 1, 0, 0, 0, 0, DateTime::UnixEpochTicks, 4},
        {2000, 2, 29, 12, 30, 15, 250, 630'874'242'152'500'000, 2},
        {2024, 12, 31, 23, 59, 59, 999, 638'712'863'999'990'000, 2},
        {9999, 12, 31, 23, 59, 59, 999, DateTime::MaxTicks - 9'999, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        const DateTime t(c.y, c.m, c.d, c.h, c.mi, c.s, c.ms);
        EXPECT_EQ(t.Ticks(), c.ticks);
        EXPECT_EQ(t.Year(), c.y);
        EXPECT_EQ(t.Month(), c.m);
        EXPECT_EQ(t.Day(), c.d);
        EXPECT_EQ(t.Hour(), c.h);
        EXPECT_EQ(t.Minute(), c.mi);
        EXPECT_EQ(t.Second(), c.s);
        EXPECT_EQ(t.Millisecond(), c.ms);
        EXPECT_EQ(t.DayOfWeek(), c.dayOfWeek);
    }
}

// Two outcomes are told apart: impossible calendar fields give tick 0, while arithmetic that
// leaves the range stops at the nearer end. Landing exactly on an end is valid and logs nothing.
TEST(DateTime, BadInputIsReportedNotThrown) {
    constexpr const char* kInvalid = "DateTime: invalid date or time";
    constexpr const char* kClamped = "DateTime: value outside 0001-01-01..9999-12-31, clamped";
    struct Case {
        const char* what;
        // A function instead of a ready value, so that the date is made inside the loop while the
        // log is being captured.
        DateTime (*make)();
        std::int64_t ticks;
        const char* error;  // null: no line
    } cases[] = {
        {"29 February of a common year", [] { return DateTime(2023, 2, 29); }, 0, kInvalid},
        {"month 13", [] { return DateTime(2024, 13, 1); }, 0, kInvalid},
        {"past the end", [] { return DateTime::MaxValue().AddSeconds(1); }, DateTime::MaxTicks, kClamped},
        {"before the start", [] { return DateTime::MinValue().AddMilliseconds(-1); }, 0, kClamped},
        {"no overflow", [] { return DateTime().AddSeconds(INT64_MAX); }, DateTime::MaxTicks, kClamped},
        // The extreme tick counts saturate too (the sanitizer build catches a negation of INT64_MIN).
        {"INT64_MIN ticks from the end", [] { return DateTime::MaxValue().AddTicks(INT64_MIN); }, 0, kClamped},
        {"INT64_MIN ticks from a date", [] { return DateTime(2024, 2, 29).AddTicks(INT64_MIN); }, 0, kClamped},
        {"INT64_MAX ticks", [] { return DateTime::MinValue().AddTicks(INT64_MAX); }, DateTime::MaxTicks, kClamped},
        {"exactly the lower end", [] { return DateTime::MaxValue().AddTicks(-DateTime::MaxTicks); }, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tavo::Testing::LogCapture logs;
        EXPECT_EQ(c.make().Ticks(), c.ticks);
        if (!c.error) {
            EXPECT_EQ(logs.Count(), 0u) << logs.Dump();
            continue;
        }
        ASSERT_EQ(logs.Count(), 1u) << logs.Dump();
        EXPECT_EQ(logs.Lines()[0].type, LogType::Error);
        EXPECT_EQ(logs.Lines()[0].message, c.error);
    }
}

TEST(DateTime, CustomFormats) {
    const DateTime t(2024, 3, 5, 14, 7, 9, 45);
    struct Case {
        const char* format;
        const char* expected;
    };
    // Single letters print without padding, so 14 o'clock is "2" for h. Capital F drops trailing
    // zeros: 45 ms is 0450 in four digits and prints as "045". Quotes and the backslash make the
    // text after them literal.
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss.fff", "2024-03-05 14:07:09.045"},
        {"yyyyMMdd", "20240305"},
        {"yy/M/d h:m:s tt", "24/3/5 2:7:9 PM"},
        {"HH:mm:ss.FFF", "14:07:09.045"},
        {"'at' HH\\h", "at 14h"},
        {"ss.FFFF", "09.045"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(t.ToString(c.format), c.expected);
    }
    // With no fraction left to print, the point before FFF disappears too.
    EXPECT_EQ(DateTime(2024, 3, 5, 14, 7, 9).ToString("ss.FFF"), "09");
}

TEST(DateTime, LocalAndUniversalConversions) {
    // Fixes the zone so the result does not depend on the machine. Berlin is two hours ahead of
    // UTC in July, so 10:00 UTC is 12:00 local.
    Tavo::Testing::ScopedTimeZone zone("Europe/Berlin");
    const DateTime utc(2024, 7, 1, 10, 0, 0, 0, DateTimeKind::Utc);
    const DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.Hour(), 12);
    EXPECT_EQ(local.ToUniversalTime(), utc);
    EXPECT_EQ(local.ToLocalTime(), local);  // already local: unchanged
    EXPECT_EQ(utc.ToUniversalTime(), utc);
    // unspecified: read as local for ToUniversalTime, as UTC for ToLocalTime
    EXPECT_EQ(DateTime(2024, 7, 1, 12, 0).ToUniversalTime(), utc);
    EXPECT_EQ(DateTime(2024, 7, 1, 10, 0).ToLocalTime().Hour(), 12);
}

}  // namespace
}  // namespace Kiva
