// The tween manager: the pool of cores, the run list and the per-frame step.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/os/Time.h"
#include "engine/tween/Tweens.h"
#include "internal/TweenCore.h"

namespace Kiva {
namespace {
// Declared ahead of its body because Create, in the detail namespace, hands its address to the
// frame hook.
void StepFromFrame();
}
}  // namespace Kiva

namespace Kiva::detail {

TweenManager& TweenManager::Get() {
    static TweenManager manager;
    return manager;
}

// Takes a recycled core if there is one, otherwise grows the pool. The run list, the free list and
// callers hold raw pointers to cores, so growing the pool must not move existing elements.
TweenCore* TweenManager::Create(bool sequence) {
    TweenCore* c;
    if (!free_.empty()) {
        c = free_.back();
        free_.pop_back();
    } else {
        c = &pool_.emplace_back();
    }
    c->alive = true;
    c->isSequence = sequence;
    c->ease = sequence ? Ease::Linear : defaultEase;
    // StepFromFrame puts its hook to sleep when the manager is idle, so without this call a tween
    // made after a quiet spell would not advance.
    Services::WakeFrameHook(FramePhase::Animate, &StepFromFrame);
    // A core made by a callback during a step waits in pending_, which Step does not walk, so it
    // first advances in the next step. Its slot stays negative meanwhile, which tells Unlist where
    // to look.
    if (stepping_) {
        pending_.push_back(c);
    } else {
        c->slot = static_cast<int>(run_.size());
        run_.push_back(c);
    }
    return c;
}

void TweenManager::Unlist(TweenCore& c) {
    if (c.slot >= 0) {
        // The entry is nulled rather than erased: erasing would shift later cores, making their
        // slots wrong and causing Step's index loop to skip one. Compact closes the gap.
        run_[static_cast<std::size_t>(c.slot)] = nullptr;
        c.slot = -1;
    } else {
        std::erase(pending_, &c);
    }
}

void TweenManager::Advance(TweenCore& c, float dt) {
    if (!c.alive || !c.playing || c.complete) return;
    // Checked before any read or write of the target. The kill is silent, so onKill does not run.
    if (c.TargetLost()) {
        Kill(c, false, true);
        return;
    }
    if (!c.started) {
        // Second visit in the same step, after the move to the end of the list. The time left over
        // from the delay was saved in carry and replaces the full delta.
        if (c.startQueued) {
            c.startQueued = false;
            dt = c.carry;
        } else {
            if (c.delayElapsed < c.delay) {
                c.delayElapsed += dt;
                if (c.delayElapsed < c.delay) return;
                // Only time beyond the delay counts as play time. With a delay of 0.5, 0.4 already
                // waited and dt 0.25, the sum is 0.65 and the tween starts with 0.15.
                dt = c.delayElapsed - c.delay;
                c.delayElapsed = c.delay;
            }
            // Tweens run in the order they started: a starting tween moves to
            // the end of the run list, after every tween already running, so it
            // writes last (and wins) where two tweens drive one property.
            if (c.slot >= 0 && c.slot != static_cast<int>(run_.size()) - 1) {
                run_[static_cast<std::size_t>(c.slot)] = nullptr;
                c.slot = static_cast<int>(run_.size());
                run_.push_back(&c);
                c.startQueued = true;
                c.carry = dt;
                return;
            }
        }
        const Guard guard(c);
        Startup(c);
        if (guard.Changed()) return;
    }
    // A fresh guard, because GotoElapsed can run callbacks that kill this tween; the auto-kill
    // below must not act on a core that changed underneath it.
    const Guard guard(c);
    GotoElapsed(c, c.elapsed + dt);
    if (guard.Changed()) return;
    // The tween is already at its end, so complete is false to avoid running it there again;
    // onKill still runs.
    if (c.complete && c.autoKill) Kill(c, false, false);
}

void TweenManager::Step(float scaledDelta, float unscaledDelta) {
    if (stepping_) {
        Log::Error("Tweens::Step called from inside a tween step; ignored");
        return;
    }
    stepping_ = true;
    // Indexed, with the size read again each round, because Advance may append a starting tween to
    // run_. That can reallocate the vector, and the appended entry must still be reached in this
    // step.
    for (std::size_t i = 0; i < run_.size(); ++i) {
        TweenCore* c = run_[i];
        if (!c) continue;
        Advance(*c, c->ignoreTimeScale ? unscaledDelta : scaledDelta);
    }
    stepping_ = false;
    Compact();
}

// Closes the gaps in place while keeping the run order, then appends pending tweens and recycles
// dead cores. For example, run list A, null, B with C pending becomes A, B, C with slots 0, 1, 2.
void TweenManager::Compact() {
    std::size_t w = 0;
    for (std::size_t r = 0; r < run_.size(); ++r) {
        TweenCore* c = run_[r];
        if (!c) continue;
        c->slot = static_cast<int>(w);
        run_[w++] = c;
    }
    run_.resize(w);
    for (TweenCore* c : pending_) {
        c->slot = static_cast<int>(run_.size());
        run_.push_back(c);
    }
    pending_.clear();
    for (TweenCore* c : dead_) Recycle(*c);
    dead_.clear();
}

void TweenManager::Kill(TweenCore& c, bool complete, bool silent) {
    if (!c.alive) return;
    if (complete && !c.TargetLost()) {
        const Guard guard(c);
        if (!c.started) Startup(c);
        if (guard.Changed()) return;
        // An endless tween has no total, so it goes to the end of its current loop: with 2 loops
        // completed and a duration of 0.5, that is 1.5.
        const float end = c.loops < 0 ? static_cast<float>(c.completedLoops + 1) * c.duration : c.TotalDuration();
        GotoElapsed(c, end);
        if (!c.alive || c.generation != guard.generation) return;  // the callback killed it already
        // With endless loops, reaching that point need not mark the tween complete, so onComplete
        // is invoked here, and only if complete is still unset.
        if (c.loops < 0 && !c.complete) InvokeSlot(c, &TweenCore::onComplete);
        if (!c.alive || c.generation != guard.generation) return;
    }
    // The core is marked dead and its generation raised before onKill runs, so a nested Kill from
    // that callback returns at the first check and the core enters dead_ once.
    c.alive = false;
    ++c.generation;
    Unlist(c);
    // Storage is reused only at the end of a step, never under a running callback.
    dead_.push_back(&c);
    if (!silent) InvokeSlot(c, &TweenCore::onKill);
}

// Returns a core and, recursively, the children of a sequence to the free list. Children still
// alive get a new generation here; the core passed by Compact already got one in Kill.
void TweenManager::Recycle(TweenCore& c) {
    for (SequenceItem& item : c.items) {
        TweenCore* child = item.tween;
        if (!child) continue;
        if (child->alive) {
            child->alive = false;
            ++child->generation;
        }
        Recycle(*child);
    }
    // The generation must survive the wipe. If it started over, an old handle could match the next
    // tween to use this storage.
    const uint32_t generation = c.generation;
    c = TweenCore{};
    c.generation = generation;
    free_.push_back(&c);
}

int TweenManager::ActiveCount() const {
    // Pending cores need no alive check, since Kill removes them from that list through Unlist.
    int n = static_cast<int>(pending_.size());
    for (const TweenCore* c : run_)
        if (c && c->alive) ++n;
    return n;
}

void TweenManager::Reset() {
    // Cores are never freed: handles may outlive the engine run and must
    // still read as inactive.
    free_.clear();
    // Walks the whole pool, including cores already free or dead, which is why free_ is emptied
    // first: otherwise those cores would be listed twice. Only live cores need a new generation,
    // as Kill raised it for the others.
    for (TweenCore& c : pool_) {
        if (c.alive) ++c.generation;
        const uint32_t generation = c.generation;
        c = TweenCore{};
        c.generation = generation;
        free_.push_back(&c);
    }
    run_.clear();
    pending_.clear();
    dead_.clear();
    stepping_ = false;
    defaultEase = Ease::OutQuad;
}

}  // namespace Kiva::detail

namespace Kiva {

namespace {

// Sleeps while no tween is alive; TweenManager::Create wakes it.
void StepFromFrame() {
    detail::TweenManager& m = detail::TweenManager::Get();
    m.Step(Time::deltaTime(), Time::unscaledDelta());
    // Tested after the step, when Compact has already moved tweens made by callbacks into the run
    // list.
    if (m.IsIdle()) Services::SleepFrameHook(FramePhase::Animate, &StepFromFrame);
}

void InitTweens() { Services::AddFrameHook(FramePhase::Animate, "tweens", &StepFromFrame); }

void ShutdownTweens() { detail::TweenManager::Get().Reset(); }

}  // namespace

void Tweens::RegisterService() { Services::Register(Service{"tween", &InitTweens, &ShutdownTweens}); }

void Tweens::Step(float scaledDelta, float unscaledDelta) {
    detail::TweenManager::Get().Step(scaledDelta, unscaledDelta);
}

// Affects only tweens created afterwards, because Create copies the value into the core. Sequences
// and delayed calls stay linear.
void Tweens::SetDefaultEase(Ease ease) { detail::TweenManager::Get().defaultEase = ease; }
Ease Tweens::defaultEase() { return detail::TweenManager::Get().defaultEase; }
int Tweens::ActiveCount() { return detail::TweenManager::Get().ActiveCount(); }

}  // namespace Kiva
