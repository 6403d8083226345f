/*
 * Stateless helpers for comparing and rounding floats, printing byte counts and converting Unix
 * times. CompareFloat relies on Approximately for equality, and the integer rounding goes through
 * SaturateToInt. The local time conversions build the UTC time first and shift it last.
 */
#include "framework/base/MathUtil.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"

namespace Zu::Vantor {

namespace {

constexpr std::string_view kDefaultBKMGT[] = {"B", "KB", "MB", "GB", "TB"};

// float -> int, saturating; NaN gives 0.
int SaturateToInt(double v) {
    // The range checks come before the cast because casting NaN or an out-of-range value to int is
    // undefined.
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

}  // namespace

bool MathUtil::Approximately(float a, float b) {
    // The relative part is 0 when both inputs are 0; the tiny floor keeps the strict comparison
    // below true for them. For 1000000 and 1000000.5 the tolerance is about 1, so they count as
    // equal.
    const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), ApproximatelyEpsilon * 8.0f);
    return std::fabs(b - a) < tolerance;
}

int MathUtil::CompareFloat(float a, float b) {
    if (Approximately(a, b)) return 0;
    return a < b ? -1 : 1;
}

std::string MathUtil::FormatBytes(std::int64_t bytes, std::string_view format, std::span<const std::string> BKMGT) {
    const std::size_t unitCount = BKMGT.empty() ? std::size(kDefaultBKMGT) : BKMGT.size();
    std::size_t i = 0;
    // Each division drops the remainder: 1536 becomes 1 with unit KB, not 1.5.
    while (bytes >= 1024 && i < unitCount - 1) {
        bytes /= 1024;
        ++i;
    }
    const std::string_view unit = BKMGT.empty() ? kDefaultBKMGT[i] : std::string_view(BKMGT[i]);
    return Kiva::FormatIndexed(format, bytes, unit);
}

float MathUtil::RoundToNearest(float value, float round) {
    if (round == 0.0f) return std::rint(value);
    // With round 0.5, 0.75 gives 1.5 steps, rounded to 2, so 1.0; 1.25 gives 2.5 steps, also
    // rounded to 2, so 1.0.
    return std::rint(value / round) * round;
}

int MathUtil::RoundToNearestInt(float value, int round) {
    if (round == 0) return SaturateToInt(std::rint(value));
    const int steps = SaturateToInt(std::rint(value / static_cast<float>(round)));
    // The product is formed in double so that it saturates instead of overflowing int. For value 8
    // and round 5, 1.6 steps become 2 and the result is 10.
    return SaturateToInt(static_cast<double>(steps) * static_cast<double>(round));
}

std::int64_t MathUtil::GetUnixTimeStamp(Kiva::DateTime utcTime) {
    // Dividing before subtracting rounds towards the past: half a second before the epoch gives
    // -1, not 0.
    return utcTime.Ticks() / Kiva::DateTime::TicksPerSecond - unixEpochSeconds;
}

std::int64_t MathUtil::GetNowUnixTimeStamp() { return GetUnixTimeStamp(Kiva::DateTime::UtcNow()); }

Kiva::DateTime MathUtil::GetUTCDateTimeInSeconds(std::int64_t unixTimeStamp) {
    return unixEpochUTCTime.AddSeconds(unixTimeStamp);
}

Kiva::DateTime MathUtil::GetUTCDateTimeInMilliSeconds(std::int64_t unixTimeStamp) {
    return unixEpochUTCTime.AddMilliseconds(unixTimeStamp);
}

Kiva::DateTime MathUtil::GetLocalDateTimeInSeconds(std::int64_t unixTimeStamp) {
    return GetUTCDateTimeInSeconds(unixTimeStamp).ToLocalTime();
}

Kiva::DateTime MathUtil::GetLocalDateTimeInMilliSeconds(std::int64_t unixTimeStamp) {
    return GetUTCDateTimeInMilliSeconds(unixTimeStamp).ToLocalTime();
}

}  // namespace Zu::Vantor
