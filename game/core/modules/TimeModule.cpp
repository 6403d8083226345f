#include "game/core/modules/TimeModule.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/io/TypedPrefs.h"
#include "engine/os/Time.h"
#include "game/core/GameDefInfo.h"
#include "game/core/MessageName.h"
#include "game/core/Messenger.h"

namespace Tavo::Game {

void TimeModule::Init() {
    GameModuleBase::Init();
    _curDateTime = Kiva::DateTime::Now();
    _nextDayZeroDateTime = _curDateTime.Date().AddDays(1);
    _lastLoginDateTime = Kiva::TypedPrefs::HasKey(GameDefInfo::TimeSaveKey)
                             ? Kiva::TypedPrefs::GetDateTime(GameDefInfo::TimeSaveKey, _curDateTime)
                             : _curDateTime;
    Kiva::TypedPrefs::SetDateTime(GameDefInfo::TimeSaveKey, _curDateTime);
}

void TimeModule::Inited() {
    if (_lastLoginDateTime.Date().Ticks() != _curDateTime.Date().Ticks()) Messenger::Broadcast(MessageName::NEXTDAY_REFRESH);
}

void TimeModule::OnUpdate(float /*deltaTime*/) {
    _elapsedTime += Kiva::Time::unscaledDelta();
    if (_elapsedTime < TIME_UPDATE_INTERVAL) return;
    _elapsedTime -= TIME_UPDATE_INTERVAL;
    _curDateTime = _curDateTime.AddSeconds(1);
    if (_curDateTime.Ticks() >= _nextDayZeroDateTime.Ticks()) {
        _nextDayZeroDateTime = _nextDayZeroDateTime.AddDays(1);
        Messenger::Broadcast(MessageName::NEXTDAY_REFRESH);
    }
    Messenger::Broadcast(MessageName::SECONDTIME_REFRESH);
}

int TimeModule::SecondsToNextDay() const {
    return static_cast<int>((_nextDayZeroDateTime.Ticks() - _curDateTime.Ticks()) / Kiva::DateTime::TicksPerSecond);
}

std::int64_t TimeModule::ConvertToUnixTime(const Kiva::DateTime& dateTime, bool useMilliseconds) {
    const std::int64_t ticks = dateTime.ToUniversalTime().Ticks() - UnixEpoch.Ticks();
    return useMilliseconds ? ticks / Kiva::DateTime::TicksPerMillisecond : ticks / Kiva::DateTime::TicksPerSecond;
}

Kiva::DateTime TimeModule::ConvertFromUnixTime(std::int64_t timestamp) { return UnixEpoch.AddSeconds(timestamp); }

std::string TimeModule::FormatTimeSpan(std::int64_t seconds, TimeFormat format) {
    const std::int64_t s = seconds < 0 ? -seconds : seconds;
    const long long days = s / 86400, hours = (s / 3600) % 24, minutes = (s / 60) % 60, secs = s % 60;
    char buf[64];
    switch (format) {
        case TimeFormat::HHMMSS: std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", hours, minutes, secs); break;
        case TimeFormat::MMSS: std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(s / 60), secs); break;
        case TimeFormat::DHHMMSS:
            std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld:%02lld", days, hours, minutes, secs);
            break;
        default:
            Kiva::Log::Warning(Kiva::FormatIndexed("不支持的时间格式: {0}", static_cast<int>(format)));
            return {};
    }
    std::string& slot = _formatCache[static_cast<std::size_t>(static_cast<int>(format) - 1)];
    slot = buf;
    return slot;
}

std::string TimeModule::FormatDuration(std::int64_t seconds, TimeFormat format) { return FormatTimeSpan(seconds, format); }

std::string TimeModule::FormatTimeDifference(std::int64_t timestamp, TimeFormat format) {
    const std::int64_t now = ConvertToUnixTime(_curDateTime);
    return FormatTimeSpan(timestamp - now, format);
}

}  // namespace Tavo::Game
