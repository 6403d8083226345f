/*
 * Settles the zone first, falling back to UTC, and then uses it to turn the given wall-clock time
 * into the stored instant.
 */
#include "framework/base/DateTimeWithZone.h"

#include "engine/core/Log.h"

namespace Zu::Vantor {

namespace {
std::shared_ptr<const Kiva::TimeZoneInfo> OrUtc(std::shared_ptr<const Kiva::TimeZoneInfo> zone) {
    if (zone) return zone;
    Kiva::Log::Error("DateTimeWithZone: no time zone given, using UTC");
    return Kiva::TimeZoneInfo::Utc();
}
}  // namespace

DateTimeWithZone::DateTimeWithZone(Kiva::DateTime dateTime, std::shared_ptr<const Kiva::TimeZoneInfo> zone)
    : timeZone(OrUtc(std::move(zone))) {
    // Unspecified replaces the kind dateTime carries, so a time marked as UTC is still read in
    // timeZone. This has to wait for the body because utcDateTime is declared before timeZone.
    utcDateTime = timeZone->ConvertTimeToUtc(Kiva::DateTime::SpecifyKind(dateTime, Kiva::DateTimeKind::Unspecified));
}

}  // namespace Zu::Vantor
