#pragma once
// The unit in which a timer's duration is given at registration. The task
// converts it to seconds once, when it is registered.

namespace Tavo::Game {

enum class ETimerUnitType : int {
    Millisecond = 0,
    Second = 1,
    Minute = 2,
    Hour = 3,
    Day = 4,
};

}  // namespace Tavo::Game
