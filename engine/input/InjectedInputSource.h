#pragma once
// InjectedInputSource: pointer input scripted by tests and tools.
//
//   auto src = std::make_unique<InjectedInputSource>();
//   InjectedInputSource* in = src.get();
//   Input::SetSource(std::move(src));
//   in->PressAt({100, 200});   // seen as pressed at the next frame's sample
//   runner.RunFrames(1);
//   in->MoveTo({140, 200});
//   in->Release();
//
// Calls queue events; Sample applies all events queued since the previous
// sample, in call order. A press and a release of the same pointer in one
// sample read as pressed and released this frame, not held. Tap presses now
// and releases at the sample after, so the press is held for one frame.
// Main thread only.
#include <vector>

#include "engine/input/InputSource.h"

namespace Kiva {

class InjectedInputSource final : public InputSource {
public:
    void PressAt(Vector2 position, int pointerId = PointerState::kMouseLeft);
    void MoveTo(Vector2 position, int pointerId = PointerState::kMouseLeft);
    void Release(int pointerId = PointerState::kMouseLeft);
    // Press at `position` now, release at the following sample.
    void Tap(Vector2 position, int pointerId = PointerState::kMouseLeft);
    void Scroll(Vector2 delta, int pointerId = PointerState::kMouseLeft);
    void RequestBack() { backQueued_ = true; }

    void Sample() override;
    const std::vector<PointerState>& pointers() const override { return pointers_; }
    bool backRequested() const override { return back_; }

private:
    enum class Kind { Press, Move, Release, Scroll };
    struct Event {
        Kind kind;
        int id;
        Vector2 position;
    };
    PointerState* FindState(int id);

    std::vector<Event> queued_;
    std::vector<Event> nextSample_;  // queued by Tap for the sample after
    std::vector<PointerState> pointers_;
    bool backQueued_ = false;
    bool back_ = false;
};

}  // namespace Kiva
