// Playing a tween: start-up, moving to a position of its own time, and
// sequences moving their children.
#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "internal/TweenCore.h"

namespace Kiva::detail {

void Invoke(const TweenCallback& fn) {
    // Calling an empty std::function would throw, so an unset callback is skipped here.
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Exception(std::string_view("unknown exception in a tween callback"));
    }
}

// The function is moved out of its slot while it runs, so a callback that kills the tween or
// replaces itself does not destroy the code being executed. The slot is empty meanwhile, so the
// same callback cannot be entered again from within.
void InvokeSlot(TweenCore& c, TweenCallback TweenCore::*slot) {
    if (!(c.*slot)) return;
    const uint32_t generation = c.generation;
    TweenCallback fn = std::move(c.*slot);
    c.*slot = nullptr;
    Invoke(fn);
    // Put back only if the core still holds the same tween and the callback left its slot empty;
    // otherwise it would land in another tween or overwrite a new callback.
    if (c.generation == generation && !(c.*slot)) c.*slot = std::move(fn);
}

float EaseOf(const TweenCore& c, float t) {
    if (c.ease == Ease::Custom) {
        if (!c.customEase) return t;
        try {
            return c.customEase(t);
        } catch (const std::exception& e) {
            Log::Exception(e);
            // A custom ease that throws gives linear progress for this step and the tween goes on.
            return t;
        }
    }
    // SetEase stores one number as both overshoot and amplitude, so the other eases get a neutral
    // amplitude of 1. The range test needs the elastic values to stay next to each other in the
    // enum.
    const float a = (c.ease >= Ease::InElastic && c.ease <= Ease::InOutElastic) ? c.amplitude : 1.0f;
    return EvaluateEase(c.ease, t, c.overshoot, a, c.period);
}

namespace {

float ChildTotal(const TweenCore& c) { return c.loops < 0 ? c.duration : c.TotalDuration(); }

// Moves the children of `seq` to timeline position `pos`. Forward moves run
// the children in timeline order and the callbacks passed on the way;
// backward moves run the children in reverse order and no callbacks.
bool SequenceGoto(TweenCore& seq, float pos, bool runCallbacks) {
    const Guard guard(seq);
    const float prev = seq.seqPosition;
    const bool forward = pos >= prev;
    // Recorded before any callback runs: a callback that restarts the sequence sets this to -1,
    // and a later write here would undo that.
    seq.seqPosition = pos;
    const auto n = static_cast<int>(seq.items.size());
    for (int k = 0; k < n; ++k) {
        const int i = forward ? k : n - 1 - k;
        SequenceItem& item = seq.items[static_cast<std::size_t>(i)];
        if (!item.tween) {
            // The window excludes prev and includes pos, so a callback at 1.0 runs on the move
            // from 0.9 to 1.1 and not on the next one. A prev of -1 lets a callback at 0 run.
            if (forward && runCallbacks && item.start <= pos && (prev < item.start || prev < 0.0f)) {
                TweenCallback fn = std::move(item.callback);
                item.callback = nullptr;
                Invoke(fn);
                // If the callback changed the sequence, its items can no longer be relied on, so
                // the function is not put back and false tells the caller to stop.
                if (guard.Changed()) return false;
                seq.items[static_cast<std::size_t>(i)].callback = std::move(fn);
            }
            continue;
        }
        TweenCore& child = *item.tween;
        if (child.TargetLost()) continue;  // dies silently; the sequence goes on
        float local = pos - item.start;
        // A child not yet reached stays unstarted, so it reads its start value only when its turn
        // comes. One that has started is clamped to 0 below and goes back to its start.
        if (local < 0.0f && !child.started) continue;
        const float total = ChildTotal(child);
        local = std::clamp(local, 0.0f, total);
        // Leaves alone a child already in place, so its callbacks do not run on each step of the
        // sequence. At its full length it must also be complete: a zero-length child already has
        // elapsed 0 before it has played.
        if (child.started && child.elapsed == local && (local < total || child.complete)) continue;
        if (!child.started) {
            Startup(child);
            if (guard.Changed()) return false;
        }
        GotoElapsed(child, local, runCallbacks);
        if (guard.Changed()) return false;
    }
    return true;
}

// Puts every started child back to its start without callbacks, last first,
// so that the first child's start values are the ones left in place.
void SequenceRewindChildren(TweenCore& seq) {
    for (auto it = seq.items.rbegin(); it != seq.items.rend(); ++it) {
        TweenCore* child = it->tween;
        if (!child || !child->started || child->TargetLost()) continue;
        GotoElapsed(*child, 0.0f, false);
    }
    // Makes the next loop count as a forward move from before 0, so callbacks at 0 run again.
    seq.seqPosition = -1.0f;
}

bool Apply(TweenCore& c, float t, bool runCallbacks) {
    // The two ends skip the ease and are flagged, so kinds can write the exact `from` or `to`
    // whatever a custom curve returns or rounding does to from + change * e.
    Edge edge = Edge::Between;
    float e;
    if (t >= 1.0f) {
        edge = Edge::End;
        e = 1.0f;
    } else if (t <= 0.0f) {
        edge = Edge::Start;
        e = 0.0f;
    } else {
        e = EaseOf(c, t);
    }
    // The eased value becomes a timeline position: 0.25 of a 4 s sequence is 1 s.
    if (c.isSequence) return SequenceGoto(c, e * c.duration, runCallbacks);
    // With nothing to write this still reports success, so time, loops and callbacks carry on.
    if (!c.kind || c.TargetLost()) return true;
    c.rawT = t;
    if (c.kind->apply) {
        c.kind->apply(c, e, edge);
    } else if (c.kind->write) {
        const Vector4 v = edge == Edge::End ? c.to : edge == Edge::Start ? c.from : c.from + c.change * e;
        c.kind->write(c, v);
    }
    return true;
}

}  // namespace

void Startup(TweenCore& c) {
    if (c.started) return;
    // Set first, so a callback that reaches Startup again does not start the tween twice.
    c.started = true;
    if (c.isSequence) {
        SortSequence(c);
    } else if (!c.TargetLost() && c.kind) {
        if (c.kind->startup) {
            c.kind->startup(c);
        } else if (!c.valuesSet && c.kind->read) {
            // Skipped after From, which has already filled in the values. A relative `to` is an
            // offset until this point: from 3 and to 2 give an end of 5.
            c.from = c.kind->read(c);
            if (c.relative) c.to = c.from + c.to;
            c.change = c.to - c.from;
        }
        c.valuesSet = true;
    }
    // Runs last, once the start values are in place.
    InvokeSlot(c, &TweenCore::onStart);
}

bool GotoElapsed(TweenCore& c, float elapsed, bool runCallbacks) {
    const Guard guard(c);
    const bool infinite = c.loops < 0;
    const float total = c.TotalDuration();
    // Written as a negated test so that NaN becomes 0 as well as negative times.
    if (!(elapsed > 0.0f)) elapsed = 0.0f;
    const bool toEnd = !infinite && elapsed >= total;
    if (toEnd) elapsed = total;

    const float d = c.duration;
    int loop = 0;
    float local = 0.0f;
    if (d <= 0.0f) {
        loop = toEnd ? std::max(c.loops - 1, 0) : 0;
    } else if (toEnd) {
        // At the very end floor(elapsed / d) would name a loop past the last: 3 loops of 2 s give
        // 6 / 2 = 3. The last loop, 2, at its full length is used, which also gives a yoyo the
        // right final direction.
        loop = c.loops - 1;
        local = d;
    } else {
        // For loops of 2 s, 5 s elapsed is loop 2 at 1 s.
        loop = static_cast<int>(std::floor(elapsed / d));
        local = std::max(0.0f, elapsed - static_cast<float>(loop) * d);
    }
    const int before = c.completedLoops;
    const int after = toEnd ? c.loops : (d <= 0.0f ? before + 1 : loop);

    // A sequence that restarts a loop first plays out the loop it leaves.
    if (c.isSequence && c.loopType == LoopType::Restart && after > before && !toEnd && d > 0.0f) {
        // Playing on to the end of the loop runs the children and callbacks not yet reached; the
        // rewind then restores the children's start values for the new loop.
        if (!SequenceGoto(c, d, runCallbacks)) return false;
        SequenceRewindChildren(c);
        if (guard.Changed()) return false;
    }

    // Stored before Apply, so that callbacks asking for the elapsed time or loop count see the new
    // position.
    c.elapsed = elapsed;
    c.completedLoops = after;
    const bool backward = c.loopType == LoopType::Yoyo && (loop % 2) == 1;
    float t = d > 0.0f ? local / d : 1.0f;
    // A yoyo loop running back mirrors the time before easing: a quarter of the way into loop 1
    // gives 0.75.
    if (backward) t = 1.0f - t;
    if (!Apply(c, t, runCallbacks) || guard.Changed()) return false;
    // Moving off the end clears the flag, so reaching the end again runs OnComplete again.
    if (!toEnd) c.complete = false;
    if (!runCallbacks) {
        if (toEnd) c.complete = true;
        return true;
    }

    if (c.onUpdate) {
        InvokeSlot(c, &TweenCore::onUpdate);
        if (guard.Changed()) return false;
    }
    if (after > before && c.onStepComplete) {
        InvokeSlot(c, &TweenCore::onStepComplete);
        if (guard.Changed()) return false;
    }
    // Already complete tweens do not repeat OnComplete. The flag is set before the callback, so
    // IsComplete is true inside it.
    if (toEnd && !c.complete) {
        c.complete = true;
        InvokeSlot(c, &TweenCore::onComplete);
        if (guard.Changed()) return false;
    }
    return true;
}

void SortSequence(TweenCore& seq) {
    // Stable, so items with equal start times run in the order they were placed.
    std::stable_sort(seq.items.begin(), seq.items.end(),
                     [](const SequenceItem& a, const SequenceItem& b) { return a.start < b.start; });
}

}  // namespace Kiva::detail
