#pragma once
// AsyncTaskBase: one scheduled task of TimerManager, due at m_executeFlag
// (milliseconds or frames, whichever clock its heap runs on).
//
// Loop counts: 0 runs once; a positive count is lowered by one per run and the
// task repeats while it stays above 0; a negative count repeats for ever.
#include <functional>
#include <string>

#include "game/core/ICompareFind.h"

namespace Tavo::Game {

using AsyncTaskCB = std::function<void(int sequence)>;

class AsyncTaskBase : public ICompareFind {
public:
    AsyncTaskBase(int curFlag, int interval, int loopCount, int sequence, AsyncTaskCB action, const void* belongObj);

    const void* GetBelongObj() const { return m_belongObj; }
    bool IsLoop() const { return m_loopCount != 0; }
    // Calls the action with the sequence number, then lowers a positive loop count.
    void Execute();
    void UpdateExecuteFlag() { m_executeFlag += m_interval; }
    int GetExecuteFlag() const { return m_executeFlag; }
    bool IsSequenceMatched(int sequence) const { return m_sequence == sequence; }
    int loopCount() const { return m_loopCount; }
    int sequence() const { return m_sequence; }
    int interval() const { return m_interval; }

    // 1 when this task is due earlier than `other`, -1 later, 0 at the same time.
    int CompareTo(const ICompareFind& other) const override;
    bool FindTo(const ICompareFind& other) const override;
    std::string ToString() const override;

private:
    int m_loopCount;
    int m_sequence;
    int m_executeFlag;
    int m_interval;
    AsyncTaskCB m_action;
    const void* m_belongObj;
};

}  // namespace Tavo::Game
