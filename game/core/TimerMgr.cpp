/*
 * Runs the timer tasks once per frame from two lists. Register fills the pending list, and
 * UpdateAll moves it into the running list, ticks each task and then removes the completed ones.
 * Adding only to the pending list keeps the running list from growing while it is being walked.
 */
#include "game/core/TimerMgr.h"

#include <utility>

namespace Tavo::Game {
namespace {

void DisposeFirstNamed(const std::vector<TimerMgr::TaskPtr>& list, std::string_view timeName) {
    for (const auto& task : list) {
        if (task->TimeName() != timeName) continue;
        if (!task->IsCompleted()) task->Dispose();
        return;  // only the first match of a list is looked at
    }
}

}  // namespace

TimerMgr::TaskPtr TimerMgr::Register(float duration, ETimerUnitType unitType, int loopCount, bool ignoreTimeScale,
                                     TimerTask::Action onRegister, TimerTask::Action onComplete,
                                     TimerTask::UpdateAction onUpdate, std::string timeName) {
    auto task = std::make_shared<TimerTask>();
    task->Register(duration, unitType, loopCount, ignoreTimeScale, std::move(onRegister), std::move(onComplete),
                   std::move(onUpdate), std::move(timeName));
    // Queued after task->Register returns, so during onRegister the task is in neither list and
    // Dispose by name does not find it.
    m_TaskListToAdd.push_back(task);
    return task;
}

void TimerMgr::Dispose(std::string_view timeName) {
    // The lists are searched separately, so one call can end two tasks of the same name.
    DisposeFirstNamed(m_TaskList, timeName);
    DisposeFirstNamed(m_TaskListToAdd, timeName);
}

void TimerMgr::DisposeAll() {
    for (const auto& task : m_TaskList) {
        if (!task->IsCompleted()) task->Dispose();
    }
    m_TaskList.clear();
    m_TaskListToAdd.clear();
}

void TimerMgr::PauseAll() {
    for (const auto& task : m_TaskList) task->Pause();
}

void TimerMgr::ResumeAll() {
    for (const auto& task : m_TaskList) task->Resume();
}

void TimerMgr::UpdateAll() {
    for (auto& task : m_TaskListToAdd) m_TaskList.push_back(std::move(task));
    m_TaskListToAdd.clear();

    // Indexed, with the task held: a callback may register (that goes to the
    // pending list) or even empty the lists through DisposeAll.
    for (std::size_t i = 0; i < m_TaskList.size(); ++i) {
        TaskPtr task = m_TaskList[i];
        task->Update();
    }

    // Backwards, because an erase shifts only entries already checked: with A, B, C and B
    // completed, C moves to index 1 and A is next. The others keep their order.
    for (std::size_t i = m_TaskList.size(); i-- > 0;) {
        if (m_TaskList[i]->IsCompleted()) m_TaskList.erase(m_TaskList.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace Tavo::Game
