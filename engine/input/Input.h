#pragma once
// Input: the engine's current input source and polling over it.
//
//   if (Input::IsPressedThisFrame()) Tap(Input::GetPosition());
//
// Without a source installed every query reads "nothing pressed". The input
// service samples the source at the frame-start phase of every frame.
// `pointerId` kPrimary means the primary pointer: the left mouse button, or
// the first touch when there is no mouse. Main thread only.
#include <memory>

#include "engine/core/Math.h"
#include "engine/input/InputSource.h"

namespace Kiva {

class Input {
public:
    static constexpr int kPrimary = 0x7fffffff;

    // Installs `source` (owned); null removes the current one.
    static void SetSource(std::unique_ptr<InputSource> source);
    static InputSource* source();

    static bool IsPressedThisFrame(int pointerId = kPrimary);
    static bool IsHeld(int pointerId = kPrimary);
    static bool IsReleasedThisFrame(int pointerId = kPrimary);
    // Last known position of the pointer; (0, 0) when it is unknown.
    static Vector2 GetPosition(int pointerId = kPrimary);
    // The state of one pointer this frame, or null.
    static const PointerState* FindPointer(int pointerId = kPrimary);
    // Pointers of this frame (empty without a source).
    static const std::vector<PointerState>& pointers();
    static bool IsBackRequested();

    // Samples the source (the frame-start hook; tests may call it directly).
    static void Sample();

    // Service pair (registered by the engine): init adds the frame hook,
    // shutdown removes the source.
    static void InitService();
    static void ShutdownService();
};

}  // namespace Kiva
