#pragma once
// Sets $TZ for the lifetime of the object and makes the engine read the local
// zone again; the previous value is restored afterwards. Tests only, main
// thread, no other thread reading the local zone meanwhile.
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/os/TimeZoneInfo.h"

namespace Tavo::Testing {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        ::setenv("TZ", tz, 1);
        Kiva::TimeZoneInfo::ClearCachedData();
    }
    ~ScopedTimeZone() {
        if (previous_) ::setenv("TZ", previous_->c_str(), 1);
        else ::unsetenv("TZ");
        Kiva::TimeZoneInfo::ClearCachedData();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> previous_;
};

}  // namespace Tavo::Testing
