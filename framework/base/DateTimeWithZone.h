#pragma once
// DateTimeWithZone: an instant stored in UTC together with the time zone it
// is to be shown in. A plain value; any thread.
#include <memory>

#include "engine/os/DateTime.h"
#include "engine/os/TimeZoneInfo.h"

namespace Zu::Vantor {

class DateTimeWithZone {
public:
    // `dateTime` is read as wall-clock time in `timeZone`, whatever kind it
    // carries. A null zone is reported and UTC is used.
    DateTimeWithZone(Kiva::DateTime dateTime, std::shared_ptr<const Kiva::TimeZoneInfo> timeZone);

    Kiva::DateTime UniversalTime() const { return utcDateTime; }
    const std::shared_ptr<const Kiva::TimeZoneInfo>& TimeZone() const { return timeZone; }
    // The stored instant as wall-clock time of the zone.
    Kiva::DateTime LocalTime() const { return timeZone->ConvertTimeFromUtc(utcDateTime); }

private:
    Kiva::DateTime utcDateTime;
    std::shared_ptr<const Kiva::TimeZoneInfo> timeZone;
};

}  // namespace Zu::Vantor
