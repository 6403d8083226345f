#pragma once
// TimeZoneInfo: a time zone read from the system's tzdata files (TZif, under
// /usr/share/zoneinfo or $TZDIR), or a fixed offset. It answers the UTC
// offset at an instant and converts between UTC and the zone's wall clock.
//
// Local() is the zone of $TZ (a zone id, a path after ':' or a POSIX rule
// string such as "CST-8"), else /etc/localtime, else UTC. It is read once and
// cached until ClearCachedData().
//
// Wall-clock to UTC: an ambiguous time (clocks set back) is read as standard
// time; a time inside a gap (clocks set forward) is read with the offset in
// force before the gap. Nothing throws. Zones are immutable and shared; every
// function may be called from any thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/os/DateTime.h"

namespace Kiva {

class TimeZoneInfo {
public:
    static std::shared_ptr<const TimeZoneInfo> Utc();
    static std::shared_ptr<const TimeZoneInfo> Local();
    // A zone by its tzdata id ("Asia/Shanghai"). Unknown ids, absolute paths
    // and ids that climb out of the zone folder give null and an error line.
    static std::shared_ptr<const TimeZoneInfo> FindSystemTimeZoneById(std::string_view id);
    // A zone of constant offset (seconds east of UTC).
    static std::shared_ptr<const TimeZoneInfo> CreateCustomTimeZone(std::string id, std::int64_t offsetSeconds);
    // Forgets the cached Local() zone, so that a changed $TZ is read again.
    static void ClearCachedData();

    const std::string& Id() const { return id_; }
    // The standard offset today, in seconds east of UTC.
    std::int64_t BaseUtcOffsetSeconds() const;
    // Offset in seconds east of UTC at the UTC instant `unixSeconds`.
    std::int64_t GetUtcOffsetSeconds(std::int64_t unixSeconds) const;
    bool IsDaylightSavingTime(std::int64_t unixSeconds) const;

    // `utc` (its kind is not looked at) as wall-clock time of this zone. The
    // result is Utc for the UTC zone, Local for Local(), else Unspecified.
    DateTime ConvertTimeFromUtc(DateTime utc) const;
    // `wallClock` (its kind is not looked at) read in this zone, as UTC.
    DateTime ConvertTimeToUtc(DateTime wallClock) const;

    // Internal representation; public for the parser.
    struct LocalType {
        std::int64_t offset = 0;  // seconds east of UTC
        bool isDst = false;
    };
    struct Rule;  // POSIX TZ rule for instants after the last transition

    TimeZoneInfo(std::string id, std::vector<std::int64_t> transitions, std::vector<std::uint8_t> transitionTypes,
                 std::vector<LocalType> types, std::shared_ptr<const Rule> rule);
    ~TimeZoneInfo();

    // Parses the contents of a TZif file; null when malformed.
    static std::shared_ptr<const TimeZoneInfo> FromTzif(std::string id, std::string_view data);
    // Parses a POSIX TZ string ("CET-1CEST,M3.5.0,M10.5.0/3"); null when malformed.
    static std::shared_ptr<const TimeZoneInfo> FromPosixRule(std::string id, std::string_view rule);

private:
    LocalType TypeAt(std::int64_t unixSeconds) const;

    std::string id_;
    std::vector<std::int64_t> transitions_;  // UTC seconds, ascending
    std::vector<std::uint8_t> transitionTypes_;
    std::vector<LocalType> types_;
    std::shared_ptr<const Rule> rule_;
};

}  // namespace Kiva
