/*
 * Checks conversions between Unix stamps, local date-times and wall-clock times in a given zone.
 * Tests whose result depends on the local zone set it through a scoped object, so they do not
 * depend on the machine's setting. DateTimeWithZone gets its zone as an argument and needs no such
 * set-up.
 */
#include <gtest/gtest.h>

#include "engine/os/DateTime.h"
#include "engine/os/TimeZoneInfo.h"
#include "framework/base/DateTimeWithZone.h"
#include "framework/base/MathUtil.h"
#include "framework/base/TimeHelper.h"
#include "tests/common/LogCapture.h"
#include "tests/common/ScopedTimeZone.h"

namespace Zu::Vantor {
namespace {

using Kiva::DateTime;
using Kiva::DateTimeKind;

TEST(TimeHelper, TimeStampIsNow) {
    // The clock may tick between calls, so the stamp is held between a reading before it and one
    // after it.
    const std::int64_t a = MathUtil::GetNowUnixTimeStamp();
    const std::int64_t stamp = TimeHelper::GetTimeStamp();
    const std::int64_t b = MathUtil::GetNowUnixTimeStamp();
    EXPECT_GE(stamp, a);
    EXPECT_LE(stamp, b + 1);  // rounded, so up to one above the truncated value
}

// Berlin is one hour ahead in January, so 01:00 local is stamp 0; an unspecified kind gives the
// same. On 1 July it is two hours ahead, so 02:00 local is midnight UTC.
TEST(TimeHelper, DateTimeToUTCReadsNonUtcAsLocal) {
    Tavo::Testing::ScopedTimeZone zone("Europe/Berlin");
    struct Case {
        DateTime dt;
        double expected;
    };
    const Case cases[] = {
        {DateTime(1970, 1, 1, 0, 0, 1, 500, DateTimeKind::Utc), 1.5},
        {DateTime(1970, 1, 1, 1, 0, 0, 0, DateTimeKind::Local), 0.0},
        {DateTime(1970, 1, 1, 1, 0, 0, 0, DateTimeKind::Unspecified), 0.0},
        {DateTime(2024, 7, 1, 2, 0, 0, 0, DateTimeKind::Local), 1719792000.0},  // summer time, +2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt.ToString());
        EXPECT_DOUBLE_EQ(TimeHelper::DateTimeToUTC(c.dt), c.expected);
    }
}

TEST(TimeHelper, StampsToLocalDateTimes) {
    Tavo::Testing::ScopedTimeZone zone("Asia/Shanghai");
    // This stamp is 22:13:20 UTC on 14 November; eight hours ahead that is 06:13:20 on the next
    // day.
    const DateTime t = TimeHelper::UTCToDateTime(1700000000);
    EXPECT_EQ(t.Kind(), DateTimeKind::Local);
    EXPECT_EQ(t.ToString("yyyy-MM-dd HH:mm:ss"), "2023-11-15 06:13:20");
    EXPECT_EQ(TimeHelper::GetDateTiemFromTimestamp(0).ToString("yyyy-MM-dd HH:mm"), "1970-01-01 08:00");
    EXPECT_EQ(MathUtil::GetLocalDateTimeInSeconds(0).ToString("HH:mm"), "08:00");
}

// Berlin's 02:30 on 27 October occurs twice; standard time, +1, gives 01:30 UTC. On 31 March 02:30
// is skipped by the clock change, and the earlier offset, also +1, gives 01:30 UTC.
TEST(DateTimeWithZone, ReadsWallClockInItsZone) {
    auto berlin = Kiva::TimeZoneInfo::FindSystemTimeZoneById("Europe/Berlin");
    // A null zone would make the class fall back to UTC, so the test stops here if the lookup
    // fails.
    ASSERT_NE(berlin, nullptr);
    struct Case {
        const char* name;
        DateTime wall;
        const char* utc;
    };
    const Case cases[] = {
        {"summer", DateTime(2024, 7, 1, 12, 0, 0, 0, DateTimeKind::Utc), "2024-07-01 10:00"},  // the kind is ignored
        {"winter", DateTime(2024, 1, 1, 12, 0), "2024-01-01 11:00"},
        {"ambiguous reads standard time", DateTime(2024, 10, 27, 2, 30), "2024-10-27 01:30"},
        {"gap uses the offset before it", DateTime(2024, 3, 31, 2, 30), "2024-03-31 01:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DateTimeWithZone z(c.wall, berlin);
        EXPECT_EQ(z.UniversalTime().Kind(), DateTimeKind::Utc);
        EXPECT_EQ(z.UniversalTime().ToString("yyyy-MM-dd HH:mm"), c.utc);
        EXPECT_EQ(z.TimeZone(), berlin);
    }
    // The wall clock handed in comes back unchanged; the zone affects only the UTC side.
    EXPECT_EQ(DateTimeWithZone(DateTime(2024, 7, 1, 12, 0), berlin).LocalTime().ToString("HH:mm"), "12:00");
}

TEST(DateTimeWithZone, MissingZoneIsReportedAndUtcUsed) {
    // Capturing starts before the constructor runs, since the expected error is logged by one of
    // the next calls.
    Tavo::Testing::LogCapture logs;
    const DateTimeWithZone z(DateTime(2024, 1, 1, 12, 0), nullptr);
    EXPECT_EQ(z.UniversalTime().ToString("HH:mm"), "12:00");
    EXPECT_EQ(logs.Count(Kiva::LogType::Error), 1u);
}

}  // namespace
}  // namespace Zu::Vantor
