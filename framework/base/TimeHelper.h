#pragma once
// TimeHelper: Unix time stamps (seconds since 1970-01-01 00:00:00 UTC) and
// their local date-times. Any thread.
#include <cstdint>

#include "engine/os/DateTime.h"

namespace Zu::Vantor {

class TimeHelper {
public:
    // Now, in whole seconds rounded to the nearest (halves to even).
    static std::int64_t GetTimeStamp();
    // Seconds, with fraction, to `dt` converted to UTC (a value not marked
    // as UTC is read as local time).
    static double DateTimeToUTC(Kiva::DateTime dt);
    // The local date-time `d` seconds after the epoch.
    static Kiva::DateTime UTCToDateTime(std::int64_t d);
    // The local date-time of the time stamp `timestamp` (seconds).
    static Kiva::DateTime GetDateTiemFromTimestamp(std::int64_t timestamp);
};

}  // namespace Zu::Vantor
