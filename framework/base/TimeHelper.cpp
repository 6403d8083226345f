/*
 * Converts between date-times and Unix seconds. Both directions go through UTC, and results of
 * UTCToDateTime are in local time.
 */
#include "framework/base/TimeHelper.h"

#include <cmath>

namespace Zu::Vantor {

namespace {
double SecondsSinceEpoch(Kiva::DateTime utc) {
    // Subtracting whole ticks before the conversion keeps the difference exact; fractions of a
    // second survive.
    return static_cast<double>(utc.Ticks() - Kiva::DateTime::UnixEpochTicks) / static_cast<double>(Kiva::DateTime::TicksPerSecond);
}
}  // namespace

std::int64_t TimeHelper::GetTimeStamp() {
    // Rounds to the nearest second, so the stamp can be up to half a second ahead of the clock.
    return static_cast<std::int64_t>(std::rint(SecondsSinceEpoch(Kiva::DateTime::UtcNow())));
}

double TimeHelper::DateTimeToUTC(Kiva::DateTime dt) { return SecondsSinceEpoch(dt.ToUniversalTime()); }

Kiva::DateTime TimeHelper::UTCToDateTime(std::int64_t d) {
    return Kiva::DateTime::UnixEpochUtc().AddSeconds(d).ToLocalTime();
}

Kiva::DateTime TimeHelper::GetDateTiemFromTimestamp(std::int64_t timestamp) { return UTCToDateTime(timestamp); }

}  // namespace Zu::Vantor
