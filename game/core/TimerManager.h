#pragma once
// TimerManager: a millisecond scheduler and a frame scheduler on two
// AsyncTaskHeaps, with the tasks of each owner listed so that an owner's tasks
// can be removed together. The game's live timers are TimerMgr's; this one is
// offered by the core and used by nothing in the game.
//
// Sequence numbers start at 1 and are shared by timers and frame tasks.
// Update runs the due tasks before the clocks advance: a timer added at
// time t with interval i runs in the first Update whose clock is >= t + i.
// Finished tasks keep their numbers in their owner's list until the owner's
// tasks are removed. Main thread only.
#include <map>
#include <memory>
#include <vector>

#include "framework/base/Singleton.h"
#include "game/core/AsyncTaskHeap.h"

namespace Tavo::Game {

class TimerManager : public Singleton<TimerManager> {
public:
    TimerManager();

    void Init() override;
    void Dispose() override;

    void Update(float deltaTime);

    // `obj` names the owner; a null owner is an error (logged): the task still
    // runs but belongs to no owner list.
    int AddTimer(int time, int loop, AsyncTaskCB onTimeUpHandler, const void* obj);
    int AddFrameTask(int intervalFrame, int loop, AsyncTaskCB callback, const void* obj);
    void RemoveTimer(int sequence, bool bInvoke);
    void RemoveFrameTask(int taskSeq, bool bInvoke);
    void RemoveTimersByClass(const void* obj);
    void RemoveFrameTasksByObject(const void* obj);
    void RemoveAllTimer();
    void RemoveAllAsyncTask();

    int curTime() const { return m_curTime; }
    int curFrame() const { return m_curFrame; }
    const AsyncTaskHeap& timerHeap() const { return *m_timerTaskHeap; }
    const AsyncTaskHeap& frameHeap() const { return *m_frameTaskHeap; }
    const std::vector<int>* TimerSequencesOf(const void* obj) const;
    const std::vector<int>* FrameSequencesOf(const void* obj) const;

private:
    using OwnerMap = std::map<const void*, std::vector<int>>;
    int Add(AsyncTaskHeap& heap, OwnerMap& owners, int flag, int interval, int loop, AsyncTaskCB cb, const void* obj);
    static void RemoveOne(AsyncTaskHeap& heap, OwnerMap& owners, int sequence, bool bInvoke);
    static void RemoveOwner(AsyncTaskHeap& heap, OwnerMap& owners, const void* obj);

    std::unique_ptr<AsyncTaskHeap> m_timerTaskHeap;
    std::unique_ptr<AsyncTaskHeap> m_frameTaskHeap;
    OwnerMap m_timerSeqDic;
    OwnerMap m_frameSeqDic;
    int m_currentSequence = 0;
    int m_curTime = 0;
    int m_curFrame = 0;
};

}  // namespace Tavo::Game
