#pragma once
// Pointer input as the game polls it: an InputSource reports, per pointer,
// whether it went down this frame, is held, went up this frame, and where it
// is. Positions are screen pixels with the origin at the bottom-left corner
// (the engine's screen convention, see engine/os/Screen.h).
//
// Pointer ids: mouse buttons are -1 (left, the primary pointer), -2 (right)
// and -3 (middle); touches are 0, 1, 2, ... in the order the fingers landed.
//
// A source is sampled once per frame at the frame-start phase (Input::Sample);
// everything read during the frame sees that sample. The real source (the
// window layer's) and the injected one for tests (InjectedInputSource.h)
// implement the same interface. Main thread only.
#include <vector>

#include "engine/core/Math.h"

namespace Kiva {

struct PointerState {
    static constexpr int kMouseLeft = -1;
    static constexpr int kMouseRight = -2;
    static constexpr int kMouseMiddle = -3;

    int id = kMouseLeft;
    Vector2 position{0.0f};       // screen pixels, bottom-left origin
    Vector2 delta{0.0f};          // movement since the previous sample
    Vector2 scrollDelta{0.0f};    // wheel or scroll gesture this frame
    bool held = false;            // down at the end of this frame's sample
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Brings the per-frame state up to date: called once per frame, at the
    // frame start, before anything reads it.
    virtual void Sample() = 0;
    // Pointers known this frame: held ones, ones released this frame, and a
    // hovering mouse. The list is valid until the next Sample.
    virtual const std::vector<PointerState>& pointers() const = 0;
    // A back request (keyboard Escape, the device's back button) this frame.
    virtual bool backRequested() const { return false; }
};

}  // namespace Kiva
