/*
 * Owns the one installed input source and answers polling queries from its latest sample. A
 * frame-start hook drives the sampling; it goes to sleep when it finds no source, and installing
 * one wakes it. Per-pointer queries all resolve their id through FindPointer, so they share its
 * choice of primary pointer.
 */
#include "engine/input/Input.h"

#include "engine/core/Services.h"

namespace Kiva {
namespace {

struct State {
    std::unique_ptr<InputSource> source;
    // Stays empty; it gives pointers() something to return by reference when no source is set.
    std::vector<PointerState> none;
};

State& S() {
    static State s;
    return s;
}

// Sleeps while no input source is set; SetSource wakes it.
void SampleHook() {
    if (!S().source) {
        Services::SleepFrameHook(FramePhase::FrameStart, &SampleHook);
        return;
    }
    Input::Sample();
}

}  // namespace

void Input::SetSource(std::unique_ptr<InputSource> source) {
    // Destroys the previous source, so pointers and references obtained from it end here.
    S().source = std::move(source);
    if (S().source) Services::WakeFrameHook(FramePhase::FrameStart, &SampleHook);
}
InputSource* Input::source() { return S().source.get(); }

const std::vector<PointerState>& Input::pointers() {
    return S().source ? S().source->pointers() : S().none;
}

const PointerState* Input::FindPointer(int pointerId) {
    const auto& list = pointers();
    // The left mouse button wins even when touches come earlier in the list; otherwise the first
    // touch in list order is taken. Ids -2, 3, 5 give 3, and -2 alone gives null.
    if (pointerId == kPrimary) {
        for (const auto& p : list)
            if (p.id == PointerState::kMouseLeft) return &p;
        for (const auto& p : list)
            if (p.id >= 0) return &p;
        return nullptr;
    }
    for (const auto& p : list)
        if (p.id == pointerId) return &p;
    return nullptr;
}

bool Input::IsPressedThisFrame(int pointerId) {
    const PointerState* p = FindPointer(pointerId);
    return p && p->pressedThisFrame;
}

bool Input::IsHeld(int pointerId) {
    const PointerState* p = FindPointer(pointerId);
    return p && p->held;
}

bool Input::IsReleasedThisFrame(int pointerId) {
    const PointerState* p = FindPointer(pointerId);
    return p && p->releasedThisFrame;
}

Vector2 Input::GetPosition(int pointerId) {
    const PointerState* p = FindPointer(pointerId);
    return p ? p->position : Vector2(0.0f);
}

bool Input::IsBackRequested() { return S().source && S().source->backRequested(); }

void Input::Sample() {
    if (S().source) S().source->Sample();
}

void Input::InitService() { Services::AddFrameHook(FramePhase::FrameStart, "Input::Sample", &SampleHook); }

// The hook stays registered and puts itself to sleep if it runs again without a source.
void Input::ShutdownService() { S().source.reset(); }

}  // namespace Kiva
