#pragma once
// GameTimeUtil: a server-time clock. ServerTimeStamp (ms since 1970-01-01 UTC,
// 0 until set) plus the real time counted since it was set. The component
// exists once the application first returns from the background (the host
// calls RequestServerTime through Instance()); from then on it counts real
// time every frame. No server request exists: checkTimer only counts down and
// wraps to 60 s.
//
// The counted time is kept in double precision: a single-precision count of
// milliseconds stops advancing by whole frames after a few hours.
#include <cstdint>

#include "engine/os/DateTime.h"
#include "framework/base/MonoSingleton.h"

namespace Tavo::Game {

class GameTimeUtil : public MonoSingleton<GameTimeUtil> {
public:
    static constexpr float SERVER_CHECK_TIMER = 60.0f;    // seconds
    static constexpr float SERVER_RE_CHECK_TIMER = 2.0f;  // seconds

    static inline std::int64_t ServerTimeStamp = 0;  // ms since the Unix epoch
    static inline double timer = 0.0;                // ms of real time since ServerTimeStamp was set
    static inline std::int32_t recheckTimes = 0;

    float checkTimer = 0.0f;  // seconds to the next check

    void RequestServerTime() { checkTimer = SERVER_CHECK_TIMER; }
    // The clock's own start from the local clock (now, whole seconds). Not the
    // singleton's wake-up hook, which this component does not replace; nothing
    // in the game calls it.
    void InitClock();

    static void SetServerTime(std::int64_t time);
    static std::int64_t GetServerTimeMS();  // rounded to the nearest ms, halves to even
    static std::int64_t GetUnixTime();      // seconds
    static Kiva::DateTime UnixTimeToDate(std::int64_t unixTime);
    static Kiva::DateTime GetCurrentDateTime();
    static Kiva::DateTime GetTodayFinishDateTime();  // 23:59:59 of the current day
    static void AddGMTime(int /*second*/) {}

    void Update() override;

private:
    void OnGetServerTimeFailed();
};

}  // namespace Tavo::Game
