#include "engine/scene/Routine.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/os/Time.h"

namespace Kiva {

namespace {

// One started routine. The list is kept in start order, which is also id
// order, so a handle is found by binary search.
struct Entry {
    std::uint64_t id = 0;
    Ref<ScriptBehaviour> owner;
    detail::RoutineCoro root;  // null once the routine has ended or was stopped
    bool running = false;      // its step is on the stack: never destroy it now
};

struct SchedulerState {
    std::vector<Entry> entries;
    // Live routines by owner (its identity record), so stopping a
    // behaviour's routines (it is destroyed or deactivated) does not scan
    // every routine. An entry leaves when its routine finishes.
    std::unordered_multimap<const ObjectRecord*, std::uint64_t> byOwner;
    std::uint64_t lastId = 0;
    std::uint64_t fixedPass = 0;  // Resume(FixedUpdate) calls so far
    std::uint64_t endPass = 0;    // Resume(EndOfFrame) calls so far
    std::uint64_t current = 0;    // id of the routine whose step runs now
    int runDepth = 0;             // routine steps on the stack
    int passDepth = 0;            // Resume calls on the stack
    bool needsCompact = false;
};

SchedulerState& S() {
    static SchedulerState s;
    return s;
}

// Index of the live entry with `id`, or -1. Entries are sorted by id.
std::ptrdiff_t FindIndex(std::uint64_t id) {
    auto& v = S().entries;
    auto it = std::lower_bound(v.begin(), v.end(), id, [](const Entry& e, std::uint64_t x) { return e.id < x; });
    if (it == v.end() || it->id != id || !it->root) return -1;
    return it - v.begin();
}

// Ends entry `i` and destroys its coroutine frames. Destroying a frame runs
// the routine's local destructors, which may start or stop routines: no
// reference into the list is held across it.
void Finish(std::size_t i) {
    SchedulerState& s = S();
    Entry& e = s.entries[i];
    detail::RoutineCoro root = std::exchange(e.root, {});
    for (auto [it, end] = s.byOwner.equal_range(e.owner.Record()); it != end; ++it)
        if (it->second == e.id) {
            s.byOwner.erase(it);
            break;
        }
    e.owner = nullptr;
    s.needsCompact = true;
    if (root) root.destroy();
}

void StopAt(std::size_t i) {
    Entry& e = S().entries[i];
    if (!e.root) return;
    e.root.promise().stopRequested = true;
    if (e.running) return;  // the code that resumed it finishes it once the step returns
    Finish(i);
}

// Resumes the innermost coroutine of entry `i` for one step.
void RunStep(std::size_t i) {
    SchedulerState& s = S();
    detail::RoutineCoro leaf = s.entries[i].root.promise().leaf;
    s.entries[i].running = true;
    ++s.runDepth;
    const std::uint64_t previous = std::exchange(s.current, s.entries[i].id);
    leaf.resume();  // exceptions end in the promise, never here
    s.current = previous;
    --s.runDepth;
    // Indices are stable while a step runs: the list is only compacted by
    // the outermost Resume, and new routines are appended.
    Entry& e = s.entries[i];
    e.running = false;
    if (e.root && (e.root.done() || e.root.promise().stopRequested)) Finish(i);
}

void Compact() {
    SchedulerState& s = S();
    if (!s.needsCompact || s.runDepth != 0 || s.passDepth != 0) return;
    std::erase_if(s.entries, [](const Entry& e) { return !e.root; });
    s.needsCompact = false;
}

struct Clocks {
    int frame;
    double time;
    double realtime;
};

bool IsReady(const detail::WaitState& w, RoutinePhase phase, const Clocks& c) {
    using detail::WaitKind;
    const SchedulerState& s = S();
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return phase == RoutinePhase::Update && c.frame > w.frame;
        case WaitKind::Seconds:
            return phase == RoutinePhase::Update && c.frame > w.frame && c.time >= w.until;
        case WaitKind::SecondsRealtime:
            return phase == RoutinePhase::Update && c.frame > w.frame && c.realtime >= w.until;
        case WaitKind::Poll:
            return phase == RoutinePhase::Update && c.frame > w.frame && w.ready(w.target);
        case WaitKind::FixedUpdate:
            return phase == RoutinePhase::FixedUpdate && w.pass < s.fixedPass;
        case WaitKind::EndOfFrame:
            return phase == RoutinePhase::EndOfFrame && w.pass < s.endPass;
        case WaitKind::Child:
            return false;  // the child resumes its parent when it ends
    }
    return false;
}

bool OwnerActive(const Entry& e) {
    const ScriptBehaviour* owner = e.owner.Get();
    if (!owner) return false;
    const SceneObject* obj = owner->GetSceneObject();
    return obj && obj->IsActiveInHierarchy();
}

}  // namespace

namespace detail {

WaitState MakeWait(WaitKind kind, float seconds) {
    WaitState w;
    w.kind = kind;
    w.frame = Time::frameCount();
    switch (kind) {
        case WaitKind::Seconds: w.until = static_cast<double>(Time::time()) + seconds; break;
        case WaitKind::SecondsRealtime: w.until = Time::realTimeAsDouble() + seconds; break;
        case WaitKind::FixedUpdate: w.pass = S().fixedPass; break;
        case WaitKind::EndOfFrame: w.pass = S().endPass; break;
        default: break;
    }
    return w;
}

void LogRoutineException(std::exception_ptr error, const Object* context) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Exception(e, context);
    } catch (...) {
        Log::Exception(std::string_view("Routine: an unknown exception escaped a routine step"), context);
    }
}

void RoutinePromise::unhandled_exception() noexcept {
    if (parent) {
        error = std::current_exception();  // rethrown at the parent's co_await
        return;
    }
    LogRoutineException(std::current_exception(), owner.Get());
}

}  // namespace detail

RoutineHandle RoutineScheduler::Start(ScriptBehaviour* owner, Routine routine) {
    if (IsMissing(owner)) {
        Log::Error("Routine couldn't be started because its behaviour is missing");
        return {};
    }
    const SceneObject* obj = owner->GetSceneObject();
    if (!obj || !obj->IsActiveInHierarchy()) {
        Log::Error("Routine couldn't be started because the object '" + owner->Name() + "' is inactive", owner);
        return {};
    }
    detail::RoutineCoro coro = routine.Take();
    if (!coro) {
        Log::Error("Routine couldn't be started because it is empty (already started or moved from)", owner);
        return {};
    }
    detail::RoutinePromise& p = coro.promise();
    p.root = &p;
    p.leaf = coro;
    p.owner = owner;

    SchedulerState& s = S();
    Entry e;
    e.id = ++s.lastId;
    e.owner = owner;
    e.root = coro;
    s.entries.push_back(std::move(e));
    s.byOwner.emplace(owner->Record(), s.lastId);
    const RoutineHandle handle{s.lastId};
    RunStep(s.entries.size() - 1);  // synchronously up to the first wait
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle, const ScriptBehaviour* owner) {
    const std::ptrdiff_t i = FindIndex(handle.id);
    if (i < 0) return;
    if (owner && S().entries[static_cast<std::size_t>(i)].owner.Record() != owner->Record()) return;
    StopAt(static_cast<std::size_t>(i));
}

void RoutineScheduler::StopAll(const ScriptBehaviour* owner) {
    if (!owner) return;
    const ObjectRecord* record = owner->Record();
    SchedulerState& s = S();
    if (s.byOwner.find(record) == s.byOwner.end()) return;  // the common case: a behaviour without routines
    // In start order, like a walk of the list; again for routines that the
    // stopped ones' destructors start (each one stopped once).
    std::vector<std::uint64_t> ids, done;
    for (;;) {
        ids.clear();
        for (auto [it, end] = s.byOwner.equal_range(record); it != end; ++it)
            if (std::find(done.begin(), done.end(), it->second) == done.end()) ids.push_back(it->second);
        if (ids.empty()) return;
        std::sort(ids.begin(), ids.end());
        for (std::uint64_t id : ids) {
            done.push_back(id);
            const std::ptrdiff_t i = FindIndex(id);
            if (i >= 0) StopAt(static_cast<std::size_t>(i));
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) {
    const std::ptrdiff_t i = FindIndex(handle.id);
    return i >= 0 && !S().entries[static_cast<std::size_t>(i)].root.promise().stopRequested;
}

int RoutineScheduler::Count() {
    int n = 0;
    for (const Entry& e : S().entries)
        if (e.root && !e.root.promise().stopRequested) ++n;
    return n;
}

int RoutineScheduler::Count(const ScriptBehaviour* owner) {
    if (!owner) return 0;
    int n = 0;
    for (const Entry& e : S().entries)
        if (e.root && !e.root.promise().stopRequested && e.owner.Record() == owner->Record()) ++n;
    return n;
}

RoutineHandle RoutineScheduler::Current() { return RoutineHandle{S().current}; }

void RoutineScheduler::Resume(RoutinePhase phase) {
    SchedulerState& s = S();
    if (phase == RoutinePhase::FixedUpdate) ++s.fixedPass;
    if (phase == RoutinePhase::EndOfFrame) ++s.endPass;
    if (s.entries.empty()) return;  // the idle frame: nothing to test, nothing to compact
    const Clocks clocks{Time::frameCount(), static_cast<double>(Time::time()), Time::realTimeAsDouble()};

    ++s.passDepth;
    // Routines started during this pass ran their first step already; they
    // are not visited until the next pass.
    const std::size_t count = s.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!s.entries[i].root || s.entries[i].running) continue;
        if (!OwnerActive(s.entries[i])) {  // destroyed or deactivated without StopAll
            StopAt(i);
            continue;
        }
        // A poll runs user code (a predicate living in the routine's frame):
        // the entry counts as running, so a Stop from inside only marks it.
        bool ready = false;
        std::exception_ptr error;
        s.entries[i].running = true;
        try {
            ready = IsReady(s.entries[i].root.promise().leaf.promise().wait, phase, clocks);
        } catch (...) {
            error = std::current_exception();
        }
        s.entries[i].running = false;
        if (error) {
            detail::LogRoutineException(error, s.entries[i].owner.Get());
            StopAt(i);
            continue;
        }
        if (s.entries[i].root.promise().stopRequested) {
            Finish(i);
            continue;
        }
        if (!ready) continue;
        s.entries[i].root.promise().leaf.promise().wait = detail::WaitState{};
        RunStep(i);
    }
    --s.passDepth;
    Compact();
}

void RoutineScheduler::Reset() {
    SchedulerState& s = S();
    for (std::size_t i = 0; i < s.entries.size(); ++i) StopAt(i);
    if (s.runDepth == 0 && s.passDepth == 0) {
        s.entries.clear();
        s.byOwner.clear();
        s.needsCompact = false;
    }
    s.fixedPass = 0;
    s.endPass = 0;
    // lastId keeps counting, so a handle from before the reset never names a new routine.
}

}  // namespace Kiva
