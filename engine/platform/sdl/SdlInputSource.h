#pragma once
// SdlInputSource: the window's input as the engine's input
// source. The left mouse button is the primary pointer (id -1), the right
// and middle buttons -2 and -3; touches get ids 0, 1, ... in landing
// order; keyboard Escape (and the Android back key) is the back request.
// Positions are screen pixels with the engine's bottom-left origin.
//
// Events are queued as SDL delivers them and applied at the next Sample,
// through the same injected-event source tests use, so a press and release
// within one frame still reads as pressed and released that frame.
// Main thread only.
#include <map>

#include "engine/input/InjectedInputSource.h"

union SDL_Event;

namespace Kiva {

class SdlInputSource final : public InputSource {
public:
    void OnEvent(const SDL_Event& e, int screenHeight, float pixelsPerPointX, float pixelsPerPointY);

    void Sample() override { events_.Sample(); }
    const std::vector<PointerState>& pointers() const override { return events_.pointers(); }
    bool backRequested() const override { return events_.backRequested(); }

private:
    int TouchId(long long finger, bool add);

    InjectedInputSource events_;
    std::map<long long, int> touches_;  // SDL finger id -> pointer id
};

}  // namespace Kiva
