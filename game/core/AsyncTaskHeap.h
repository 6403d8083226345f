#pragma once
// AsyncTaskHeap: the due-first heap of AsyncTaskBase that TimerManager runs.
//
// Update(curTime) runs every task due at or before curTime, root first. A task
// that repeats is due again one interval after its previous due time (not
// after curTime), so several overdue repetitions run within one update.
// A repeating task whose interval is 0 or below would be due again at once
// for ever; it is run once per update instead (the next update runs it again).
#include <memory>

#include "game/core/AsyncTaskBase.h"
#include "game/core/HydraHeap.h"

namespace Tavo::Game {

class AsyncTaskHeap : public HydraHeap<AsyncTaskBase> {
public:
    void Update(int curTime);
    // Takes out the task with that sequence number (first in list order),
    // running it once first when `bInvoke`; null when no task carries it.
    std::shared_ptr<AsyncTaskBase> Remove(int sequence, bool bInvoke);
    void Clear() { clear(); }
};

}  // namespace Tavo::Game
