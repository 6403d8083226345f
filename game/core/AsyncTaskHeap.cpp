/*
 * Runs due tasks from the top of the heap and puts the repeating ones back with a new due time.
 */
#include "game/core/AsyncTaskHeap.h"

#include <vector>

namespace Tavo::Game {

void AsyncTaskHeap::Update(int curTime) {
    std::vector<Ptr> nextUpdate;  // repeating tasks with no positive interval
    while (!isEmpty() && curTime >= getTop()->GetExecuteFlag()) {
        Ptr task = getTop();
        pop();
        // Read before running, because a count of 1 drops to 0 and would then look like a run-once
        // task.
        const int before = task->loopCount();
        task->Execute();  // lowers a positive count once
        const bool repeats = before < 0 || (before > 0 && task->loopCount() > 0);
        if (!repeats) continue;
        // Changed while the task is outside the heap, since the order depends on this value.
        task->UpdateExecuteFlag();
        if (task->interval() > 0)
            push(std::move(task));
        else
            nextUpdate.push_back(std::move(task));
    }
    for (auto& t : nextUpdate) push(std::move(t));
}

std::shared_ptr<AsyncTaskBase> AsyncTaskHeap::Remove(int sequence, bool bInvoke) {
    Ptr found;
    for (const auto& t : items()) {
        if (t->IsSequenceMatched(sequence)) {
            // This shared pointer keeps the task alive through erase, so it can be returned.
            found = t;
            break;
        }
    }
    if (!found) return nullptr;
    if (bInvoke) found->Execute();
    erase(*found);
    return found;
}

}  // namespace Tavo::Game
