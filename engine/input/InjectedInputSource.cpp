/*
 * Turns scripted calls into per-frame pointer states. Each call only appends an event to a queue;
 * Sample drops stale pointers, clears the per-frame flags and deltas, then replays the queue onto
 * the list the polling side reads. A second queue holds the release half of a Tap until the sample
 * after.
 */
#include "engine/input/InjectedInputSource.h"

#include <algorithm>

namespace Kiva {

void InjectedInputSource::PressAt(Vector2 position, int pointerId) { queued_.push_back({Kind::Press, pointerId, position}); }
void InjectedInputSource::MoveTo(Vector2 position, int pointerId) { queued_.push_back({Kind::Move, pointerId, position}); }
void InjectedInputSource::Release(int pointerId) { queued_.push_back({Kind::Release, pointerId, Vector2(0.0f)}); }

void InjectedInputSource::Scroll(Vector2 delta, int pointerId) { queued_.push_back({Kind::Scroll, pointerId, delta}); }

void InjectedInputSource::Tap(Vector2 position, int pointerId) {
    PressAt(position, pointerId);
    // Sample swaps this queue in when it ends, so the release runs ahead of events queued after
    // that sample.
    nextSample_.push_back({Kind::Release, pointerId, position});
}

// The result points into pointers_, so a later push_back or erase may invalidate it.
PointerState* InjectedInputSource::FindState(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

void InjectedInputSource::Sample() {
    // Pointers released last frame are gone, except a mouse, which hovers.
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(),
                                   [](const PointerState& p) { return !p.held && p.id >= 0; }),
                    pointers_.end());
    for (auto& p : pointers_) {
        p.pressedThisFrame = false;
        p.releasedThisFrame = false;
        p.delta = Vector2(0.0f);
        p.scrollDelta = Vector2(0.0f);
    }
    for (const Event& e : queued_) {
        PointerState* p = FindState(e.id);
        switch (e.kind) {
            case Kind::Press:
                if (!p) {
                    pointers_.push_back(PointerState{});
                    p = &pointers_.back();
                    p->id = e.id;
                    p->position = e.position;
                }
                // A known pointer reports the jump to the press as movement: hovering at (10, 10)
                // and pressed at (30, 10), its delta is (20, 0). A new one starts at the event's
                // position and gets zero.
                p->delta += e.position - p->position;
                p->position = e.position;
                // Pressing a pointer that is already held moves it but is no new press.
                if (!p->held) p->pressedThisFrame = true;
                p->held = true;
                break;
            case Kind::Move:
                if (!p) {
                    pointers_.push_back(PointerState{});
                    p = &pointers_.back();
                    p->id = e.id;
                    p->position = e.position;
                }
                p->delta += e.position - p->position;
                p->position = e.position;
                break;
            case Kind::Scroll:
                // Here position carries the scroll amount; scrolling an unknown pointer is
                // dropped.
                if (p) p->scrollDelta += e.position;
                break;
            case Kind::Release:
                if (p && p->held) {
                    p->held = false;
                    p->releasedThisFrame = true;
                }
                break;
        }
    }
    // The swap leaves the events just applied in nextSample_, where the clear discards them.
    queued_.swap(nextSample_);
    nextSample_.clear();
    back_ = backQueued_;
    backQueued_ = false;
}

}  // namespace Kiva
