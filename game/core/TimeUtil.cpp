/*
 * Turns second counts into short Chinese text, makes identifiers and parses colours. The three
 * identifier forms all begin with fresh bytes from NewGuidBytes and differ only in how they fold
 * or print them. The duration and colour helpers keep no state.
 */
#include "game/core/TimeUtil.h"

#include <array>
#include <cstdio>
#include <random>

#include "engine/core/HtmlColor.h"
#include "engine/os/DateTime.h"

namespace Tavo::Game {
namespace {

using GuidBytes = std::array<unsigned char, 16>;

// The byte form of a GUID keeps its first three fields little-endian (as the
// platforms that define it do); the text form writes them big-endian.
GuidBytes NewGuidBytes() {
    // Each thread seeds its own generator on first use, so no lock is needed.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    GuidBytes b;
    for (std::size_t i = 0; i < 16; i += 8) {
        const std::uint64_t v = rng();
        for (std::size_t k = 0; k < 8; ++k) b[i + k] = static_cast<unsigned char>(v >> (8 * k));
    }
    // Byte 7 and not 6, because field 3 is stored low byte first; GuidText prints b[7] before
    // b[6], so the 4 leads the third group.
    b[7] = static_cast<unsigned char>((b[7] & 0x0F) | 0x40);  // version 4 (high nibble of field 3)
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return b;
}

std::string GuidText(const GuidBytes& b) {
    // 32 digits, 4 dashes and the terminator make 37.
    char s[37];
    std::snprintf(s, sizeof s, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[3], b[2], b[1],
                  b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return s;
}

}  // namespace

std::string TimeUtil::GetMinuteAndSecond(std::int64_t time) {
    // 90061 seconds is 25 hours, 1 minute and 1 second: the day is dropped and the result is
    // "1小时1分钟", as seconds are not shown beside hours.
    const std::int64_t hours = (time / 3600) % 24;
    const std::int64_t minutes = (time / 60) % 60;
    const std::int64_t seconds = time % 60;
    const auto t = [](std::int64_t v) { return std::to_string(v); };
    if (hours > 0) return minutes > 0 ? t(hours) + "小时" + t(minutes) + "分钟" : t(hours) + "小时";
    if (minutes > 0) return seconds > 0 ? t(minutes) + "分钟" + t(seconds) + "秒" : t(minutes) + "分钟";
    return t(seconds > 0 ? seconds : 1) + "秒";
}

std::string GuidTools::GetGuid() { return GuidText(NewGuidBytes()); }

std::string GuidTools::GuidTo16String() {
    std::uint64_t product = 1;
    // Adding 1 keeps a zero byte from turning the whole product into 0.
    for (unsigned char byte : NewGuidBytes()) product *= static_cast<std::uint64_t>(byte) + 1;
    product -= static_cast<std::uint64_t>(Kiva::DateTime::Now().Ticks());
    char s[17];
    // At most 16 digits plus the terminator; without padding, small values give shorter text.
    std::snprintf(s, sizeof s, "%llx", static_cast<unsigned long long>(product));
    return s;
}

std::int64_t GuidTools::GuidToLongID() {
    const GuidBytes b = NewGuidBytes();
    std::uint64_t v = 0;
    // Going from byte 7 down leaves byte 0 lowest. Byte 7 is 0x40 to 0x4F from the version bits,
    // so the sign bit is clear and the id is positive.
    for (int k = 7; k >= 0; --k) v = (v << 8) | b[static_cast<std::size_t>(k)];
    return static_cast<std::int64_t>(v);
}

Kiva::Color ColorUtnite::GetColorFromHexadecimal(const std::string& h) {
    Kiva::Color c{0, 0, 0, 0};
    if (!Kiva::TryParseHtmlColor(h, c)) return {0, 0, 0, 0};
    return c;
}

}  // namespace Tavo::Game
