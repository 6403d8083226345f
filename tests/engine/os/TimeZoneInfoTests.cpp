/*
 * Checks UTC offsets and daylight saving flags for zones found by id, built from a POSIX rule
 * string, or taken from the TZ setting. Instants are passed as Unix seconds and offsets come back
 * in seconds east of UTC. Bad input gives a null zone, and an unknown id also logs one error.
 */
#include <gtest/gtest.h>

#include "engine/os/DateTime.h"
#include "engine/os/TimeZoneInfo.h"
#include "tests/common/LogCapture.h"
#include "tests/common/ScopedTimeZone.h"

namespace Kiva {
namespace {

// Takes the date as UTC and turns ticks into whole seconds since the Unix epoch.
std::int64_t Unix(int y, int m, int d, int h = 0) {
    return (DateTime(y, m, d, h).Ticks() - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond;
}

TEST(TimeZoneInfo, OffsetsFromTzdataAndRules) {
    struct Case {
        const char* zone;
        std::int64_t at;
        std::int64_t offset;
        bool dst;
    };
    // Berlin switches at 01:00 UTC on 31 March 2024, so one second separates 3600 from 7200.
    const Case cases[] = {
        {"Europe/Berlin", Unix(2024, 1, 15), 3600, false},
        {"Europe/Berlin", Unix(2024, 7, 15), 7200, true},
        {"Europe/Berlin", Unix(2024, 3, 31, 1) - 1, 3600, false},  // the second before the switch
        {"Europe/Berlin", Unix(2024, 3, 31, 1), 7200, true},
        {"Europe/Berlin", Unix(2100, 7, 1), 7200, true},           // past the table: the footer rule
        {"Europe/Berlin", Unix(2100, 12, 1), 3600, false},
        {"Australia/Sydney", Unix(2030, 1, 10), 39600, true},      // southern summer
        {"Australia/Sydney", Unix(2090, 7, 10), 36000, false},
        {"Asia/Shanghai", Unix(2024, 7, 1), 28800, false},
        {"America/New_York", Unix(2080, 7, 4), -14400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " @" << c.at);
        auto z = TimeZoneInfo::FindSystemTimeZoneById(c.zone);
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->GetUtcOffsetSeconds(c.at), c.offset);
        EXPECT_EQ(z->IsDaylightSavingTime(c.at), c.dst);
    }
    // The base offset leaves out daylight saving.
    EXPECT_EQ(TimeZoneInfo::FindSystemTimeZoneById("Europe/Berlin")->BaseUtcOffsetSeconds(), 3600);
}

TEST(TimeZoneInfo, RefusesUnknownAndEscapingIds) {
    // "Europe/../Europe/Berlin" would lead back to a real zone, so the id's form is judged, not
    // just whether a file is found.
    for (const char* id : {"No/Such_Zone", "../../etc/passwd", "/etc/localtime", "Europe/../Europe/Berlin", ""}) {
        SCOPED_TRACE(id);
        // A new capture for each id keeps the count at one.
        Tavo::Testing::LogCapture logs;
        EXPECT_EQ(TimeZoneInfo::FindSystemTimeZoneById(id), nullptr);
        ASSERT_EQ(logs.Count(), 1u) << logs.Dump();
        EXPECT_EQ(logs.Lines()[0].type, LogType::Error);
        EXPECT_EQ(logs.Lines()[0].message, "TimeZoneInfo: unknown time zone id \"" + std::string(id) + "\"");
    }
}

TEST(TimeZoneInfo, PosixRuleStrings) {
    // POSIX offsets count west of UTC as positive, so "CST-8" is 8 hours east: 8 * 3600 = 28800.
    auto cst = TimeZoneInfo::FromPosixRule("x", "CST-8");
    ASSERT_NE(cst, nullptr);
    EXPECT_EQ(cst->GetUtcOffsetSeconds(Unix(2024, 7, 1)), 28800);
    // M3.2.0 is the second Sunday of March, at 02:00 local time by default. In 2024 that is 10
    // March, and 02:00 at UTC-5 is 07:00 UTC.
    auto us = TimeZoneInfo::FromPosixRule("x", "EST5EDT,M3.2.0,M11.1.0");
    ASSERT_NE(us, nullptr);
    EXPECT_EQ(us->GetUtcOffsetSeconds(Unix(2024, 3, 10, 7) - 1), -18000);  // 01:59:59 EST
    EXPECT_EQ(us->GetUtcOffsetSeconds(Unix(2024, 3, 10, 7)), -14400);
    // Angle brackets allow digits and signs in a zone name; 3 h 30 min is 12600 seconds.
    auto quoted = TimeZoneInfo::FromPosixRule("x", "<+0330>-3:30");
    ASSERT_NE(quoted, nullptr);
    EXPECT_EQ(quoted->GetUtcOffsetSeconds(0), 12600);
    for (const char* bad : {"", "X", "ABC", "ABC-8,", "ABC5DEF,M13.1.0,M1.1.0"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(TimeZoneInfo::FromPosixRule("x", bad), nullptr);
    }
    EXPECT_EQ(TimeZoneInfo::FromTzif("x", "TZif2 truncated"), nullptr);
}

TEST(TimeZoneInfo, LocalFollowsTz) {
    {
        // The override is scoped, so each block sets its own zone.
        Tavo::Testing::ScopedTimeZone zone("Asia/Shanghai");
        EXPECT_EQ(TimeZoneInfo::Local()->Id(), "Asia/Shanghai");
        EXPECT_EQ(DateTime(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).ToLocalTime().Hour(), 8);
    }
    {
        Tavo::Testing::ScopedTimeZone zone("JST-9");
        EXPECT_EQ(TimeZoneInfo::Local()->GetUtcOffsetSeconds(0), 32400);
    }
    {
        Tavo::Testing::ScopedTimeZone zone("");
        EXPECT_EQ(TimeZoneInfo::Local()->GetUtcOffsetSeconds(0), 0);
    }
}

}  // namespace
}  // namespace Kiva
