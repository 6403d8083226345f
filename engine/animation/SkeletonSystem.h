#pragma once
// SkeletonSystem: advances every enabled skeleton view and state animator
// once per frame, at the Animate point of the frame order (after the tweens,
// before LateUpdate; engine/main/Engine.h). Each runs on scaled game time,
// or on real time when set to unscaled time.
//
// So a skeleton's complete event fires inside the Animate step of the frame
// whose advance carries the entry's time to the animation's end (for a loop,
// past each multiple of its duration), after that frame's pose is written;
// LateUpdate of the same frame sees it, and an animation set by the handler
// is first advanced in the next frame.
// Main thread only.

namespace Kiva {

class SkeletonInstance;
class Animator;

class SkeletonSystem {
public:
    static void Add(SkeletonInstance* s);
    static void Remove(SkeletonInstance* s);
    static void Add(Animator* a);
    static void Remove(Animator* a);
    static int skeletonCount();

    // One frame of every skeleton and animator.
    static void Step(float scaledDelta, float unscaledDelta);
    // Registers the service: the data-asset type, the component types and
    // the frame hook (the engine does this).
    static void RegisterService();
};

}  // namespace Kiva
