/*
 * Keeps one task's due time, repeat count and action, and supplies the ordering and matching tests
 * its heap relies on.
 */
#include "game/core/AsyncTaskBase.h"

namespace Tavo::Game {

// The first run is due one interval after curFlag: 1000 with interval 250 gives 1250.
AsyncTaskBase::AsyncTaskBase(int curFlag, int interval, int loopCount, int sequence, AsyncTaskCB action,
                             const void* belongObj)
    : m_loopCount(loopCount),
      m_sequence(sequence),
      m_executeFlag(curFlag + interval),
      m_interval(interval),
      m_action(std::move(action)),
      m_belongObj(belongObj) {}

void AsyncTaskBase::Execute() {
    if (m_action) m_action(m_sequence);
    // Zero and negative counts stay as they are, so loopCount() alone still tells run-once from
    // endless afterwards.
    if (m_loopCount > 0) --m_loopCount;
}

int AsyncTaskBase::CompareTo(const ICompareFind& other) const {
    const auto* o = dynamic_cast<const AsyncTaskBase*>(&other);
    // An object of another type counts as equal in order, while FindTo never matches one.
    if (!o) return 0;
    if (m_executeFlag < o->m_executeFlag) return 1;
    if (m_executeFlag > o->m_executeFlag) return -1;
    return 0;
}

bool AsyncTaskBase::FindTo(const ICompareFind& other) const {
    const auto* o = dynamic_cast<const AsyncTaskBase*>(&other);
    return o && o->m_sequence == m_sequence;
}

std::string AsyncTaskBase::ToString() const {
    return "AsyncTask(seq " + std::to_string(m_sequence) + ", due " + std::to_string(m_executeFlag) + ")";
}

}  // namespace Tavo::Game
