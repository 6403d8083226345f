#pragma once
// TimeModule: when the game was last started ("DRAQTime"), whether this start
// falls on a new calendar day ("NEXTDAY_REFRESH" from Inited), and a module
// clock with Unix-time conversions and countdown formats. The host does not
// drive OnUpdate, so in the running game the clock stays at the start time.
#include <array>
#include <cstdint>
#include <string>

#include "engine/os/DateTime.h"
#include "game/core/GameModuleBase.h"

namespace Tavo::Game {

class TimeModule : public GameModuleBase {
public:
    enum class TimeFormat : int { HHMMSS = 1, MMSS = 2, DHHMMSS = 3 };
    static constexpr float TIME_UPDATE_INTERVAL = 1.0f;  // seconds per tick
    static constexpr Kiva::DateTime UnixEpoch = Kiva::DateTime::UnixEpochUtc();

    void Init() override;
    void Inited() override;
    // Adds the engine's unscaled frame time (not `deltaTime`); at most one tick per call.
    void OnUpdate(float deltaTime) override;

    Kiva::DateTime CurrentDateTime() const { return _curDateTime; }
    std::int64_t CurrentTimestamp() const { return ConvertToUnixTime(_curDateTime); }
    int SecondsToNextDay() const;
    Kiva::DateTime LastLoginDateTime() const { return _lastLoginDateTime; }

    static std::int64_t ConvertToUnixTime(const Kiva::DateTime& dateTime, bool useMilliseconds = false);
    static Kiva::DateTime ConvertFromUnixTime(std::int64_t timestamp);
    std::string FormatDuration(std::int64_t seconds, TimeFormat format);
    std::string FormatTimeDifference(std::int64_t timestamp, TimeFormat format);

private:
    std::string FormatTimeSpan(std::int64_t seconds, TimeFormat format);

    Kiva::DateTime _curDateTime;
    Kiva::DateTime _nextDayZeroDateTime;
    float _elapsedTime = 0.0f;
    Kiva::DateTime _lastLoginDateTime;
    std::array<std::string, 3> _formatCache;
};

}  // namespace Tavo::Game
