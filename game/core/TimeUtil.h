#pragma once
// Small formatting and identifier helpers of the game core.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace Tavo::Game {

struct TimeUtil {
    // A duration of `time` seconds as hours/minutes/seconds text within one day
    // (whole days dropped): "{0}小时{1}分钟", "{0}小时", "{0}分钟{1}秒",
    // "{0}分钟", "{0}秒"; never "0秒" (0 seconds shows as "1秒").
    static std::string GetMinuteAndSecond(std::int64_t time);
};

struct GuidTools {
    // A new random (version 4) GUID: 32 lower-case hex digits, 8-4-4-4-12.
    static std::string GetGuid();
    // Product of (byte + 1) over a new GUID's 16 bytes, wrapping in 64 bits,
    // minus the local time in ticks (100 ns), as lower-case hex.
    static std::string GuidTo16String();
    // The first eight bytes of a new GUID's byte form, little-endian, signed.
    static std::int64_t GuidToLongID();
};

struct BalanceUtil {
    static std::string GetFinishBalance(std::int64_t value) { return std::to_string(value); }
};

struct ColorUtnite {
    // The colour of HTML colour text; all four components 0 when it does not parse.
    static Kiva::Color GetColorFromHexadecimal(const std::string& h);
};

}  // namespace Tavo::Game
