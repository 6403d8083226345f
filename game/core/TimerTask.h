#pragma once
// TimerTask: one countdown owned by TimerMgr. It counts on the game's scaled
// time (frozen while the time scale is 0) or on real time, reports the time
// left every tick, calls its completion action when a period ends and repeats
// for the given number of periods.
//
// Loop counts: -1 repeats for ever; n >= 1 completes n times; 0 and any other
// negative count complete once. A task completes at most once per tick, and
// each new period starts at the tick that completed the previous one, so a
// late completion shifts every later one.
//
// An exception thrown by the completion action is caught, logged at exception
// level and otherwise ignored: the task and the other timers go on. The
// register and update actions are not guarded.
//
// Ownership: TimerMgr creates tasks and keeps them while they run; callers may
// keep the returned pointer to read the task. Pause, Resume and Dispose are
// meant for the manager. Main thread only.
#include <functional>
#include <string>

#include "game/core/ETimerUnitType.h"

namespace Tavo::Game {

class TimerTask {
public:
    using Action = std::function<void()>;
    using UpdateAction = std::function<void(float secondsLeft)>;

    // Sets the task up and starts its first period from now. `onRegister`
    // runs inside the call when given.
    void Register(float duration, ETimerUnitType unitType, int loopCount, bool ignoreTimeScale, Action onRegister,
                  Action onComplete, UpdateAction onUpdate, std::string timeName);

    // One tick; the manager calls it once per frame.
    void Update();

    // Stops the countdown until Resume; the time spent paused does not count.
    // Ignored on a task that is paused, done or disposed.
    void Pause();
    // Ignored unless the task is paused and neither done nor disposed.
    void Resume();
    // Cancels the task; ignored once it is done or disposed.
    void Dispose();

    // A new period of `seconds` (no unit conversion) starting now.
    void ResetDuration(float seconds);

    // Seconds until the current period ends; 0 once it has ended or the task
    // is done or disposed.
    float GetLeftTime() const;
    // The time left as a share of the period, while the period runs; else 0.
    float GetLeftTimeRatio() const;
    // Clock time passed since the last tick.
    float GetDeltaTime() const;

    ETimerUnitType KivaType() const { return m_UnitType; }
    float Duration() const { return m_Duration; }
    int LoopCount() const { return m_LoopCount; }
    bool IgnoreTimeScale() const { return m_IgnoreTimeScale; }
    const Action& OnRegister() const { return m_OnRegister; }
    const UpdateAction& OnUpdate() const { return m_OnUpdate; }
    const Action& OnComplete() const { return m_OnComplete; }
    const std::string& TimeName() const { return m_TimeName; }
    bool IsCompleted() const { return m_IsDone || m_IsDisposed; }
    bool IsDone() const { return m_IsDone; }
    bool IsPaused() const { return m_IsPaused; }
    bool IsDisposed() const { return m_IsDisposed; }

private:
    static float ConvertUnitToSecond(float duration, ETimerUnitType unitType);
    // The task's clock: real time since start-up, or the game's scaled time.
    float GetWorldTime() const;
    void RunOnComplete();

    ETimerUnitType m_UnitType = ETimerUnitType::Second;
    float m_Duration = 0.0f;
    int m_LoopCount = 1;
    bool m_IgnoreTimeScale = false;
    Action m_OnRegister;
    UpdateAction m_OnUpdate;
    Action m_OnComplete;
    std::string m_TimeName;
    float m_TargetTime = 0.0f;
    float m_LastUpdateTime = 0.0f;
    bool m_IsDone = false;
    bool m_IsPaused = false;
    bool m_IsDisposed = false;
};

}  // namespace Tavo::Game
