// Number, colour and date readers: the public settings' integer lists, HTML
// colour text, POSIX time-zone rules, server time stamps, durations,
// date-time arithmetic, custom date formats and calendar parts.
#include <cstdint>
#include <string>

#include "engine/core/HtmlColor.h"
#include "engine/os/DateTime.h"
#include "engine/os/TimeZoneInfo.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/ConfigManager.h"
#include "game/core/GameTimeUtil.h"
#include "game/core/TimeUtil.h"

// The input is one mode byte, two 8-byte numbers and then text up to the end, so text starts at
// byte 17. Shorter inputs leave the missing numbers zero and the text empty; an empty input
// therefore runs case 0 on empty text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Kiva::DateTime;
    Tavo::Fuzz::SetUpProcess();
    Tavo::Fuzz::InputReader in(data, size);
    const std::uint8_t mode = in.Byte();
    const auto a = static_cast<std::int64_t>(in.U64());
    const auto b = static_cast<std::int64_t>(in.U64());
    const std::string_view text = in.Rest();

    switch (mode % 6) {
        case 0:
            (void)Tavo::Game::ConfigManager::ParseIntList(text);
            (void)Tavo::Game::ConfigManager::Parse2DIntList(text);
            break;
        case 1:
            if (auto zone = Kiva::TimeZoneInfo::FromPosixRule("Fuzz", text)) {
                // The remainder keeps the sign of `a`, so times before 1970 are reached as well.
                const std::int64_t unixSeconds = a % 400'000'000'000LL;  // a few thousand years either way
                (void)zone->GetUtcOffsetSeconds(unixSeconds);
                (void)zone->IsDaylightSavingTime(unixSeconds);
                // Unlike the seconds above, `b` is not reduced, so AddTicks gets any 64-bit value.
                const DateTime when = DateTime().AddTicks(b);
                (void)zone->ConvertTimeFromUtc(when);
                (void)zone->ConvertTimeToUtc(when);
            }
            break;
        case 2: {
            // The same two numbers serve as ticks, milliseconds, seconds and days, so one input
            // tries very different magnitudes in a single chain.
            const DateTime start = DateTime().AddTicks(a);
            (void)start.AddTicks(b).AddMilliseconds(a).AddSeconds(b).AddDays(a);
            (void)start.ToString(text);
            break;
        }
        case 3: {
            Kiva::Color c;
            (void)Kiva::TryParseHtmlColor(text, c);
            (void)Tavo::Game::ColorUtnite::GetColorFromHexadecimal(std::string(text));
            break;
        }
        case 4:
            (void)Tavo::Game::TimeUtil::GetMinuteAndSecond(a);
            (void)Tavo::Game::GameTimeUtil::UnixTimeToDate(b);
            break;
        default: {
            // Cuts a signed 16-bit piece out of a number: for 0x0002FFFF, shift 0 gives -1 and
            // shift 16 gives 2. Date parts thus run from -32768 to 32767, far outside calendar
            // ranges. The top 16 bits of `b` stay unused.
            auto part = [&](std::int64_t v, int shift) { return static_cast<int>(static_cast<std::int16_t>(v >> shift)); };
            const DateTime when(part(a, 0), part(a, 16), part(a, 32), part(a, 48), part(b, 0), part(b, 16), part(b, 32));
            (void)when.ToString(text);
            (void)when.ToUniversalTime();
            (void)when.ToLocalTime();
            break;
        }
    }
    return 0;
}
