/*
 * Runs a countdown by comparing a clock reading with an absolute target time instead of summing
 * frame deltas. Register picks the clock and sets the first target; Update then reports the time
 * left, checks the target and, once it is reached, runs the completion action and either marks the
 * task done or sets the next target. While the task is paused, Update moves the target along with
 * the clock. Done and disposed are final: no method here clears either flag.
 */
#include "game/core/TimerTask.h"

#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/os/Time.h"

namespace Tavo::Game {
namespace {

// Loop count meaning "repeat for ever".
constexpr int kEndless = -1;

constexpr float kMillisecondsPerSecond = 1000.0f;
constexpr float kSecondsPerMinute = 60.0f;
constexpr float kMinutesPerHour = 60.0f;
constexpr float kHoursPerDay = 24.0f;

}  // namespace

float TimerTask::ConvertUnitToSecond(float duration, ETimerUnitType unitType) {
    switch (unitType) {
        case ETimerUnitType::Millisecond: return duration / kMillisecondsPerSecond;
        case ETimerUnitType::Second: return duration;
        case ETimerUnitType::Minute: return duration * kSecondsPerMinute;
        // Works outwards from seconds: 2 hours give 2 * 60 * 60 = 7200.
        case ETimerUnitType::Hour: return duration * kSecondsPerMinute * kMinutesPerHour;
        case ETimerUnitType::Day: return duration * kSecondsPerMinute * kMinutesPerHour * kHoursPerDay;
    }
    return duration;  // a value outside the enumeration keeps the number
}

float TimerTask::GetWorldTime() const {
    return m_IgnoreTimeScale ? Kiva::Time::realTime() : Kiva::Time::time();
}

void TimerTask::Register(float duration, ETimerUnitType unitType, int loopCount, bool ignoreTimeScale, Action onRegister,
                         Action onComplete, UpdateAction onUpdate, std::string timeName) {
    m_Duration = ConvertUnitToSecond(duration, unitType);
    // Must be set before GetWorldTime is read below, because target and last tick have to come
    // from the same clock.
    m_IgnoreTimeScale = ignoreTimeScale;
    m_OnRegister = std::move(onRegister);
    m_OnComplete = std::move(onComplete);
    m_OnUpdate = std::move(onUpdate);
    m_LoopCount = loopCount;
    m_UnitType = unitType;
    // Runs before the clock is read, so time spent in this action does not shorten the first
    // period.
    if (m_OnRegister) m_OnRegister();
    const float now = GetWorldTime();
    m_LastUpdateTime = now;
    m_TargetTime = now + m_Duration;
    m_TimeName = std::move(timeName);
}

void TimerTask::Update() {
    if (IsCompleted()) return;
    if (m_IsPaused) {
        const float now = GetWorldTime();
        // Keeps the time left constant: with target 10, last tick 4 and now 4.5, the target
        // becomes 10.5 and 6 seconds remain.
        m_TargetTime += now - m_LastUpdateTime;
        m_LastUpdateTime = now;
        return;
    }
    // If the target has already been reached, the action receives 0 before the completion action
    // runs.
    if (m_OnUpdate) m_OnUpdate(GetLeftTime());
    const float now = GetWorldTime();
    m_LastUpdateTime = now;
    if (now < m_TargetTime) return;

    RunOnComplete();
    if (m_LoopCount != kEndless) {
        --m_LoopCount;
        // A count of 3 goes to 2, 1, 0 and ends at the third completion; a count of 0 goes to -1
        // and ends at the first.
        if (m_LoopCount <= 0) {
            m_IsDone = true;
            return;
        }
    }
    // The clock and m_Duration are read again here, so a ResetDuration made inside the completion
    // action sets the length of the next period.
    m_TargetTime = GetWorldTime() + m_Duration;
}

void TimerTask::RunOnComplete() {
    if (!m_OnComplete) return;
    // A failing completion must not stop this task's repetitions or the other
    // timers of the frame; it is still logged so the failure is visible.
    try {
        m_OnComplete();
    } catch (const std::exception& e) {
        Kiva::Log::Exception(e);
    } catch (...) {
        Kiva::Log::Exception("TimerTask " + m_TimeName + ": the completion action threw a non-standard exception");
    }
}

void TimerTask::Pause() {
    if (m_IsPaused || IsCompleted()) return;
    m_IsPaused = true;
}

void TimerTask::Resume() {
    if (!m_IsPaused || IsCompleted()) return;
    m_IsPaused = false;
}

void TimerTask::Dispose() {
    if (IsCompleted()) return;
    m_IsDisposed = true;
}

void TimerTask::ResetDuration(float seconds) {
    // Later periods use this length too. The pause flag is untouched, so a paused task waits with
    // the full new period.
    m_Duration = seconds;
    const float now = GetWorldTime();
    m_LastUpdateTime = now;
    m_TargetTime = now + m_Duration;
}

float TimerTask::GetLeftTime() const {
    if (IsCompleted()) return 0.0f;
    const float now = GetWorldTime();
    if (now >= m_TargetTime) return 0.0f;
    return m_TargetTime - now;
}

float TimerTask::GetLeftTimeRatio() const {
    const float left = GetLeftTime();
    if (left <= 0.0f || m_Duration <= 0.0f) return 0.0f;
    return left / m_Duration;
}

float TimerTask::GetDeltaTime() const { return GetWorldTime() - m_LastUpdateTime; }

}  // namespace Tavo::Game
