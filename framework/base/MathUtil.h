#pragma once
// MathUtil: float comparison and rounding, byte-size texts, shared vector
// constants and Unix time conversions.
//
// Rounding sends halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Conversions to int saturate: NaN gives 0, values beyond the int range give
// INT_MIN or INT_MAX. The constants are built once; every function may be
// called from any thread.
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "engine/os/DateTime.h"
#include "engine/core/Math.h"

namespace Zu::Vantor {

class MathUtil {
public:
    // The smallest positive float (denormals included); the absolute floor of
    // Approximately's tolerance, negligible against its relative bound.
    static constexpr float ApproximatelyEpsilon = std::numeric_limits<float>::denorm_min();

    static inline const Kiva::Vector2 zeroVector2{0.0f, 0.0f};
    static inline const Kiva::Vector2 oneVector2{1.0f, 1.0f};
    static inline const Kiva::Vector2 halfVector2{0.5f, 0.5f};
    static inline const Kiva::Vector3 zeroVector3{0.0f, 0.0f, 0.0f};
    static inline const Kiva::Vector3 oneVector3{1.0f, 1.0f, 1.0f};
    static inline const Kiva::Vector3 halfVector3{0.5f, 0.5f, 0.5f};
    static inline const Kiva::Vector3 upVector3{0.0f, 1.0f, 0.0f};
    static inline const Kiva::Vector3 downVector3{0.0f, -1.0f, 0.0f};
    static inline const Kiva::Vector3 rightVector3{1.0f, 0.0f, 0.0f};
    static inline const Kiva::Vector3 leftVector3{-1.0f, 0.0f, 0.0f};
    static inline const Kiva::Vector3 forwardVector3{0.0f, 0.0f, 1.0f};
    static inline const Kiva::Vector3 backwardVector3{0.0f, 0.0f, -1.0f};

    // 1970-01-01 00:00:00 UTC, and that instant in whole seconds of the
    // DateTime tick scale (ticks from 0001-01-01 / 10,000,000).
    static constexpr Kiva::DateTime unixEpochUTCTime = Kiva::DateTime::UnixEpochUtc();
    static constexpr std::int64_t unixEpochSeconds = 62135596800;

    // True when |b - a| < max(1e-6 * max(|a|, |b|), ApproximatelyEpsilon * 8).
    static bool Approximately(float a, float b);
    // 0 when Approximately(a, b), -1 when a < b, otherwise 1. Not a strict
    // weak order: sort with a merge sort (std::stable_sort), not std::sort.
    static int CompareFloat(float a, float b);

    // `format` with {0} = `bytes` scaled down by 1024 per unit (integer
    // division) and {1} = the unit. The last unit takes everything larger; a
    // negative count is not scaled. `BKMGT` replaces the units "B" "KB" "MB"
    // "GB" "TB" when not empty.
    static std::string FormatBytes(std::int64_t bytes, std::string_view format = "{0:0.##}{1}",
                                   std::span<const std::string> BKMGT = {});

    // `round` 0: value to the nearest whole number; else value / round to the
    // nearest whole number, times round.
    static float RoundToNearest(float value, float round = 0.5f);
    // `round` 0: value to the nearest int; else round * (value / round to the nearest int).
    static int RoundToNearestInt(float value, int round);

    // Whole seconds since 1970-01-01 00:00:00 of `utcTime` (truncated); its
    // kind is not looked at.
    static std::int64_t GetUnixTimeStamp(Kiva::DateTime utcTime);
    static std::int64_t GetNowUnixTimeStamp();
    static Kiva::DateTime GetUTCDateTimeInSeconds(std::int64_t unixTimeStamp);
    static Kiva::DateTime GetUTCDateTimeInMilliSeconds(std::int64_t unixTimeStamp);
    static Kiva::DateTime GetLocalDateTimeInSeconds(std::int64_t unixTimeStamp);
    static Kiva::DateTime GetLocalDateTimeInMilliSeconds(std::int64_t unixTimeStamp);
};

}  // namespace Zu::Vantor
