/*
 * Keeps a clock as a base timestamp plus the milliseconds counted since. Both are static, so the
 * getters need no instance, but only a live component's Update moves the time forward. Whoever
 * sets the base must also zero the count, or the old elapsed time is added twice.
 */
#include "game/core/GameTimeUtil.h"

#include <cmath>

#include "engine/os/Time.h"
#include "framework/base/MathUtil.h"

namespace Tavo::Game {

void GameTimeUtil::InitClock() {
    ServerTimeStamp = Zu::Vantor::MathUtil::GetNowUnixTimeStamp() * 1000;
    timer = 0.0;
}

void GameTimeUtil::SetServerTime(std::int64_t time) {
    ServerTimeStamp = time;
    timer = 0.0;
    recheckTimes = 0;
}

// With a base of 1000, a timer of 2.5 gives 1002 and 3.5 gives 1004.
std::int64_t GameTimeUtil::GetServerTimeMS() {
    // nearbyint rounds halves to even in the default rounding mode.
    return ServerTimeStamp + static_cast<std::int64_t>(std::nearbyint(timer));
}

std::int64_t GameTimeUtil::GetUnixTime() { return GetServerTimeMS() / 1000; }

Kiva::DateTime GameTimeUtil::UnixTimeToDate(std::int64_t unixTime) { return Zu::Vantor::MathUtil::GetLocalDateTimeInSeconds(unixTime); }

Kiva::DateTime GameTimeUtil::GetCurrentDateTime() {
    // The cast drops the fraction, unlike GetServerTimeMS: a timer of 16.7 adds 16 here and 17
    // there.
    return Zu::Vantor::MathUtil::GetLocalDateTimeInMilliSeconds(ServerTimeStamp + static_cast<std::int64_t>(timer));
}

Kiva::DateTime GameTimeUtil::GetTodayFinishDateTime() { return GetCurrentDateTime().Date().AddDays(1).AddSeconds(-1); }

void GameTimeUtil::Update() {
    // Unscaled time keeps the clock running at real speed when the game's time scale changes.
    const float dt = Kiva::Time::unscaledDelta();
    timer += static_cast<double>(dt) * 1000.0;
    checkTimer -= dt;
    if (checkTimer <= 0.0f) checkTimer = SERVER_CHECK_TIMER;
}

void GameTimeUtil::OnGetServerTimeFailed() {
    ++recheckTimes;
    checkTimer = recheckTimes > 10 ? 20.0f : SERVER_RE_CHECK_TIMER;
}

}  // namespace Tavo::Game
