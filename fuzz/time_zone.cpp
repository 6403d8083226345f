// Time-zone files: any bytes as a TZif file; a zone that parses answers
// offset and conversion queries over the whole range.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/os/DateTime.h"
#include "engine/os/TimeZoneInfo.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Tavo::Fuzz::SetUpProcess();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto zone = Kiva::TimeZoneInfo::FromTzif("Fuzz/Zone", bytes);
    if (!zone) return 0;
    (void)zone->BaseUtcOffsetSeconds();
    const std::int64_t instants[] = {INT64_MIN, -62'135'596'800, -1, 0, 1'700'000'000, 253'402'300'799, INT64_MAX};
    for (std::int64_t unixSeconds : instants) {
        (void)zone->GetUtcOffsetSeconds(unixSeconds);
        (void)zone->IsDaylightSavingTime(unixSeconds);
    }
    for (const Kiva::DateTime& when : {Kiva::DateTime::MinValue(), Kiva::DateTime(2024, 3, 31, 2, 30, 0), Kiva::DateTime::MaxValue()}) {
        (void)zone->ConvertTimeFromUtc(when);
        (void)zone->ConvertTimeToUtc(when);
    }
    return 0;
}
