/*
 * Checks the numeric helpers against tables of input and expected output: tolerant float
 * comparison, rounding to a step, byte-size text, Unix time conversion and a few vector constants.
 * Each table puts its rows on the edges of a rule, such as halves, zero steps, NaN and values
 * outside the int range. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/base/MathUtil.h"

namespace Zu::Vantor {
namespace {

TEST(MathUtil, Approximately) {
    struct Case {
        float a, b;
        bool expected;
    };
    const Case cases[] = {
        {1.0f, 1.0000005f, true},   // tolerance 1e-6 relative
        {1.0f, 1.00001f, false},
        {0.0f, 1e-30f, false},      // tolerance 1e-36 near zero
        {0.0f, 0.0f, true},
        {-1000.0f, -1000.0005f, true},
        {1e20f, 1.00000005e20f, true},
        {std::nanf(""), std::nanf(""), false},
    };
    // Both argument orders are checked, so a tolerance taken from just one of the two operands
    // would show up. NaN is not close even to itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(MathUtil::Approximately(c.a, c.b), c.expected);
        EXPECT_EQ(MathUtil::Approximately(c.b, c.a), c.expected);
    }
}

// Values within the tolerance compare as 0, so the result can differ from what a plain less-than
// gives.
TEST(MathUtil, CompareFloat) {
    EXPECT_EQ(MathUtil::CompareFloat(2.0f, 1.0f), 1);
    EXPECT_EQ(MathUtil::CompareFloat(1.0f, 2.0f), -1);
    EXPECT_EQ(MathUtil::CompareFloat(1.0f, 1.0000005f), 0);
}

// The value is divided by the step, rounded with halves going to the even neighbour, and
// multiplied back: 12.5 / 5 = 2.5 becomes 2, giving 10. A step of 0 rounds to whole numbers.
TEST(MathUtil, RoundToNearestSendsHalvesToEven) {
    struct Case {
        float value, round, expected;
    };
    const Case cases[] = {
        {2.5f, 0.0f, 2.0f}, {3.5f, 0.0f, 4.0f}, {-2.5f, 0.0f, -2.0f}, {0.75f, 0.5f, 1.0f},
        {0.25f, 0.5f, 0.0f}, {1.3f, 0.5f, 1.5f}, {7.0f, 5.0f, 5.0f},  {12.5f, 5.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " step " << c.round);
        EXPECT_FLOAT_EQ(MathUtil::RoundToNearest(c.value, c.round), c.expected);
    }
    EXPECT_FLOAT_EQ(MathUtil::RoundToNearest(0.75f), 1.0f);  // default step 0.5
}

// Follows the same half-to-even rule, so 17.5 / 5 = 3.5 becomes 4 and gives 20. Results beyond the
// int range stop at its limits and NaN gives 0, because converting such floats directly to int is
// undefined in C++.
TEST(MathUtil, RoundToNearestIntSendsHalvesToEvenAndSaturates) {
    struct Case {
        float value;
        int round, expected;
    };
    const Case cases[] = {
        {7.0f, 5, 5},   {2.5f, 0, 2},    {3.5f, 0, 4},   {-2.5f, 0, -2}, {12.5f, 5, 10},
        {17.5f, 5, 20}, {-7.0f, 5, -5},  {4.0f, -2, 4},  {1e20f, 0, std::numeric_limits<int>::max()},
        {-1e20f, 1, std::numeric_limits<int>::min()},    {std::nanf(""), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " step " << c.round);
        EXPECT_EQ(MathUtil::RoundToNearestInt(c.value, c.round), c.expected);
    }
}

// Sizes are cut, not rounded, so 1536 is 1KB. The last unit has no upper bound, which makes 2^50
// bytes 1024TB, and negative sizes stay in plain bytes.
TEST(MathUtil, FormatBytes) {
    struct Case {
        long long bytes;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0B"},           {1023, "1023B"},        {1024, "1KB"},          {1536, "1KB"},
        {1048576, "1MB"},    {1LL << 40, "1TB"},     {1LL << 50, "1024TB"},  {-5000, "-5000B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(MathUtil::FormatBytes(c.bytes), c.expected);
    }
    const std::vector<std::string> units{"b", "k"};
    // With two units the division stops after one step: 2^30 / 1024 = 1048576 of the second unit.
    EXPECT_EQ(MathUtil::FormatBytes(1LL << 30, "{0} {1}", units), "1048576 k");
    EXPECT_EQ(MathUtil::FormatBytes(2048, "{1}:{0}:{2}"), "KB:2:{2}");  // a placeholder without argument stays
}

TEST(MathUtil, UnixTimeStamps) {
    EXPECT_EQ(MathUtil::unixEpochSeconds, MathUtil::unixEpochUTCTime.Ticks() / Kiva::DateTime::TicksPerSecond);
    const Kiva::DateTime epoch(1970, 1, 1, 0, 0, 0, 0, Kiva::DateTimeKind::Utc);
    EXPECT_EQ(MathUtil::GetUnixTimeStamp(epoch), 0);
    // The fraction of a second is dropped: 1900 ms after the epoch is still second 1.
    EXPECT_EQ(MathUtil::GetUnixTimeStamp(epoch.AddMilliseconds(1900)), 1);
    // the kind is not looked at
    EXPECT_EQ(MathUtil::GetUnixTimeStamp(Kiva::DateTime::SpecifyKind(epoch, Kiva::DateTimeKind::Local)), 0);

    const Kiva::DateTime t = MathUtil::GetUTCDateTimeInSeconds(1700000000);
    EXPECT_EQ(t.Kind(), Kiva::DateTimeKind::Utc);
    EXPECT_EQ(t.ToString("yyyy-MM-dd HH:mm:ss"), "2023-11-14 22:13:20");
    EXPECT_EQ(MathUtil::GetUTCDateTimeInMilliSeconds(1700000000123).ToString("HH:mm:ss.fff"), "22:13:20.123");
    // Converting the local time back to UTC before comparing keeps the check independent of the
    // machine's time zone.
    EXPECT_EQ(MathUtil::GetUnixTimeStamp(MathUtil::GetLocalDateTimeInSeconds(1700000000).ToUniversalTime()), 1700000000);

    const std::int64_t now = MathUtil::GetNowUnixTimeStamp();
    // Needs a machine clock later than 2023-11-14 22:13:20 UTC, the moment that this number stands
    // for above.
    EXPECT_GT(now, 1700000000);
}

TEST(MathUtil, VectorConstants) {
    EXPECT_EQ(MathUtil::halfVector2, Kiva::Vector2(0.5f, 0.5f));
    EXPECT_EQ(MathUtil::downVector3, Kiva::Vector3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(MathUtil::backwardVector3, Kiva::Vector3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(MathUtil::leftVector3, -MathUtil::rightVector3);
}

}  // namespace
}  // namespace Zu::Vantor
