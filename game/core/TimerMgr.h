#pragma once
// TimerMgr: the component singleton that runs every TimerTask of the game.
//
//   TimerMgr::Instance()->Register(0.5f, ETimerUnitType::Second, 1, false, {}, [this] { OpenNext(); });
//
// A registered task waits in a pending list and joins the running list at the
// manager's next per-frame update (which may still come later in the same
// frame); it is first tested in that update, so even a duration of 0
// completes there and never inside Register. Tasks registered by timer
// callbacks wait for the next frame. Done and disposed tasks are dropped at
// the end of the update that sees them.
//
// Ownership: the manager holds the tasks it runs; the returned pointer may be
// kept to read a task after it has finished. The manager lives on the
// persistent "Boot" object for the whole run. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/MonoSingleton.h"
#include "game/core/ETimerUnitType.h"
#include "game/core/TimerTask.h"

namespace Tavo::Game {

class TimerMgr : public MonoSingleton<TimerMgr> {
public:
    using TaskPtr = std::shared_ptr<TimerTask>;

    // Creates and registers a task (see TimerTask::Register) and queues it to
    // join at the next update. `onRegister` runs inside this call.
    TaskPtr Register(float duration, ETimerUnitType unitType = ETimerUnitType::Second, int loopCount = 1,
                     bool ignoreTimeScale = false, TimerTask::Action onRegister = {}, TimerTask::Action onComplete = {},
                     TimerTask::UpdateAction onUpdate = {}, std::string timeName = {});

    // The singleton's own Dispose stays callable beside the by-name form.
    using MonoSingleton<TimerMgr>::Dispose;
    // Disposes the first running task named `timeName` and, separately, the
    // first pending one (exact text), unless that task is already finished.
    void Dispose(std::string_view timeName);
    // Disposes every running task and empties both lists.
    void DisposeAll();
    // Pause or resume every running task; pending tasks are not touched.
    void PauseAll();
    void ResumeAll();

    // The per-frame work: joins pending tasks, ticks the running ones in the
    // order they joined, then drops the finished ones.
    void UpdateAll();

    const std::vector<TaskPtr>& RunningTasks() const { return m_TaskList; }
    const std::vector<TaskPtr>& PendingTasks() const { return m_TaskListToAdd; }

    void Update() override { UpdateAll(); }

private:
    std::vector<TaskPtr> m_TaskList;
    std::vector<TaskPtr> m_TaskListToAdd;
};

}  // namespace Tavo::Game
