#pragma once
// The main thread's continuation queue.
//
// Any thread may Post a continuation; the frame loop drains the queue once per
// frame on the main thread, right after the routines of the update phase (see
// the frame order in Engine.h). Continuations run in the order they were
// posted. One posted while the queue drains runs at the next drain, so a
// continuation that re-posts itself runs once per frame, not in a loop.
//
// Task continuations and Yield() come through here: the rest of an
// asynchronous method always resumes on the main thread.
//
// An exception escaping a continuation is logged at exception level and the
// drain goes on with the next one.
#include <cstddef>
#include <functional>

namespace Kiva {

class MainThreadQueue {
public:
    // Any thread.
    static void Post(std::function<void()> continuation);
    static std::size_t pendingCount();

    // Main thread only. Runs every continuation posted before this call. A
    // Drain called from inside a continuation does nothing.
    static void Drain();
    // Drops every pending continuation without running it (engine shutdown).
    // A task suspended on a dropped continuation never resumes.
    static void Clear();
};

}  // namespace Kiva
