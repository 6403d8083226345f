/*
 * Schedules callbacks on two heaps, one read against a millisecond clock and one against a frame
 * count. Both kinds of task go through Add, RemoveOne and RemoveOwner, which keep a heap and its
 * owner map in step. Init must run before Update or any frame-task call, because the constructor
 * creates only the timer heap.
 */
#include "game/core/TimerManager.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Tavo::Game {

TimerManager::TimerManager() : m_timerTaskHeap(std::make_unique<AsyncTaskHeap>()) {}

void TimerManager::Init() {
    // Fresh heaps drop what was queued before; the clocks and the sequence counter run on.
    m_timerTaskHeap = std::make_unique<AsyncTaskHeap>();
    m_frameTaskHeap = std::make_unique<AsyncTaskHeap>();
}

void TimerManager::Dispose() {
    m_timerSeqDic.clear();
    m_frameSeqDic.clear();
    // The heaps are tested because Dispose may come before Init has created the frame heap.
    if (m_timerTaskHeap) m_timerTaskHeap->Clear();
    if (m_frameTaskHeap) m_frameTaskHeap->Clear();
}

void TimerManager::Update(float deltaTime) {
    m_timerTaskHeap->Update(m_curTime);
    m_frameTaskHeap->Update(m_curFrame);
    m_curFrame += 1;
    // Seconds become whole milliseconds: a deltaTime of 0.25 adds 250.
    m_curTime += static_cast<int>(deltaTime * 1000.0f);
}

int TimerManager::Add(AsyncTaskHeap& heap, OwnerMap& owners, int flag, int interval, int loop, AsyncTaskCB cb,
                      const void* obj) {
    // Incremented before use, so the first number is 1.
    const int seq = ++m_currentSequence;
    heap.push(std::make_shared<AsyncTaskBase>(flag, interval, loop, seq, std::move(cb), obj));
    if (obj)
        owners[obj].push_back(seq);
    else
        Kiva::Log::Error("TimerManager: a task was added without an owner (sequence " + std::to_string(seq) + ")");
    return seq;
}

int TimerManager::AddTimer(int time, int loop, AsyncTaskCB onTimeUpHandler, const void* obj) {
    // The current clock reading goes in as the start: a timer of 50 added at 200 is due at 250.
    return Add(*m_timerTaskHeap, m_timerSeqDic, m_curTime, time, loop, std::move(onTimeUpHandler), obj);
}

int TimerManager::AddFrameTask(int intervalFrame, int loop, AsyncTaskCB callback, const void* obj) {
    return Add(*m_frameTaskHeap, m_frameSeqDic, m_curFrame, intervalFrame, loop, std::move(callback), obj);
}

void TimerManager::RemoveOne(AsyncTaskHeap& heap, OwnerMap& owners, int sequence, bool bInvoke) {
    // The removed task names its owner, so callers need only the number. A null result leaves the
    // owner lists untouched.
    auto task = heap.Remove(sequence, bInvoke);
    if (!task) return;
    auto it = owners.find(task->GetBelongObj());
    if (it == owners.end()) return;
    auto& seqs = it->second;
    seqs.erase(std::remove(seqs.begin(), seqs.end(), sequence), seqs.end());
}

void TimerManager::RemoveOwner(AsyncTaskHeap& heap, OwnerMap& owners, const void* obj) {
    auto it = owners.find(obj);
    if (it == owners.end()) return;
    // Copied because erasing the entry destroys the list. The entry goes first, so the owner is
    // already unlisted while its tasks are removed.
    const std::vector<int> seqs = it->second;
    owners.erase(it);
    for (int s : seqs) heap.Remove(s, false);
}

// A number is looked up in one heap only, so a timer's number must come here and a frame task's
// number to RemoveFrameTask.
void TimerManager::RemoveTimer(int sequence, bool bInvoke) { RemoveOne(*m_timerTaskHeap, m_timerSeqDic, sequence, bInvoke); }
void TimerManager::RemoveFrameTask(int taskSeq, bool bInvoke) { RemoveOne(*m_frameTaskHeap, m_frameSeqDic, taskSeq, bInvoke); }
void TimerManager::RemoveTimersByClass(const void* obj) { RemoveOwner(*m_timerTaskHeap, m_timerSeqDic, obj); }
void TimerManager::RemoveFrameTasksByObject(const void* obj) { RemoveOwner(*m_frameTaskHeap, m_frameSeqDic, obj); }

void TimerManager::RemoveAllTimer() {
    m_timerSeqDic.clear();
    m_timerTaskHeap->Clear();
}

void TimerManager::RemoveAllAsyncTask() {
    m_frameSeqDic.clear();
    m_frameTaskHeap->Clear();
}

// Null means the owner has no entry; an owner whose timers were removed one by one still has an
// empty list. The pointer is valid only until that entry is erased.
const std::vector<int>* TimerManager::TimerSequencesOf(const void* obj) const {
    auto it = m_timerSeqDic.find(obj);
    return it == m_timerSeqDic.end() ? nullptr : &it->second;
}

const std::vector<int>* TimerManager::FrameSequencesOf(const void* obj) const {
    auto it = m_frameSeqDic.find(obj);
    return it == m_frameSeqDic.end() ? nullptr : &it->second;
}

}  // namespace Tavo::Game
