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

TEST(DateTime, BadInputIsReportedNotThrown) {
    Tavo::Testing::LogCapture logs;
    EXPECT_EQ(DateTime(2023, 2, 29).Ticks(), 0);
    EXPECT_EQ(DateTime(2024, 13, 1).Ticks(), 0);
    EXPECT_EQ(DateTime::MaxValue().AddSeconds(1).Ticks(), DateTime::MaxTicks);
    EXPECT_EQ(DateTime::MinValue().AddMilliseconds(-1).Ticks(), 0);
    EXPECT_EQ(DateTime().AddSeconds(INT64_MAX).Ticks(), DateTime::MaxTicks);  // no overflow
    // The extreme tick counts saturate too (the sanitizer build catches a negation of INT64_MIN).
    EXPECT_EQ(DateTime::MaxValue().AddTicks(INT64_MIN).Ticks(), 0);
    EXPECT_EQ(DateTime(2024, 2, 29).AddTicks(INT64_MIN).Ticks(), 0);
    EXPECT_EQ(DateTime::MinValue().AddTicks(INT64_MAX).Ticks(), DateTime::MaxTicks);
    EXPECT_EQ(DateTime::MaxValue().AddTicks(-DateTime::MaxTicks).Ticks(), 0);  // exactly the lower end: no clamp
    EXPECT_EQ(logs.Count(LogType::Error), 8u);
}

TEST(DateTime, CustomFormats) {
    const DateTime t(2024, 3, 5, 14, 7, 9, 45);
    struct Case {
        const char* format;
        const char* expected;
    };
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
    EXPECT_EQ(DateTime(2024, 3, 5, 14, 7, 9).ToString("ss.FFF"), "09");
}

TEST(DateTime, LocalAndUniversalConversions) {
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
