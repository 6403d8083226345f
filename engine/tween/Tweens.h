#pragma once
// Tweens: the tween manager's facade. It makes tweens (the kinds below and
// generic getter/setter tweens), sequences and delayed calls, finds them by
// id or target, and steps them all once per frame.
//
// When tweens run: the engine steps the manager once per frame at the Animate
// point of the frame order (after the routines and the continuation queue,
// before LateUpdate; engine/main/Engine.h), with the frame's scaled delta for
// ordinary tweens and its real delta for tweens on SetUpdate(true). A tween
// made before that point advances in the same frame by the whole frame
// delta; one made inside the step (from a tween callback) first advances in
// the next frame. OnComplete runs inside the step of the frame in which the
// tween reaches its end, after its end value has been set; LateUpdate of the
// same frame sees the end value.
//
// Rules:
// - The end value is exact: at its end a tween sets the end value itself,
//   not start + change * 1.
// - Tweens on inactive objects keep running.
// - A tween whose target is destroyed dies silently at its next step: no
//   callback, no error.
// - Two tweens driving one property: tweens run in the order they started
//   (a tween starts after its delay), so the later-started one writes last
//   and wins each frame.
// - Single-axis moves and scales write only their axis, so MoveX and MoveY
//   tweens on one object combine.
// - Kill-by-target matches tweens whose target is that object, and, given
//   a SceneObject, also tweens on any of its components (its transform,
//   renderers). Tweens inside a sequence are reached through the sequence.
//
// Main thread only; the kinds read and write their targets directly.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Kiva {

class Material;
class Object;
class RectTransform;
class SpriteRenderer;
class Transform;

enum class PathType : unsigned char {
    Linear,      // straight segments between the points
    CatmullRom,  // a curve through every point
};

class Tweens {
public:
    // --- generic ---
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                    float duration);
    static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                    float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                    float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                    float duration);
    // A float from `from` to `to`, handed to `onValue` every step.
    static Tween Float(float from, float to, float duration, std::function<void(float)> onValue);
    // Runs `fn` once `delay` seconds have passed (as OnComplete of an empty tween).
    static Tween DelayedCall(float delay, TweenCallback fn, bool ignoreTimeScale = false);
    static Sequence NewSequence();

    // --- transforms ---
    static Tween Move(Transform* t, Vector3 to, float duration);
    static Tween MoveX(Transform* t, float to, float duration);
    static Tween MoveY(Transform* t, float to, float duration);
    static Tween MoveZ(Transform* t, float to, float duration);
    static Tween LocalMove(Transform* t, Vector3 to, float duration);
    static Tween LocalMoveX(Transform* t, float to, float duration);
    static Tween LocalMoveY(Transform* t, float to, float duration);
    static Tween LocalMoveZ(Transform* t, float to, float duration);
    static Tween Scale(Transform* t, Vector3 to, float duration);
    static Tween Scale(Transform* t, float uniform, float duration);
    static Tween ScaleX(Transform* t, float to, float duration);
    static Tween ScaleY(Transform* t, float to, float duration);
    static Tween ScaleZ(Transform* t, float to, float duration);
    // Local Euler angles in degrees, interpolated per axis (no wrapping).
    static Tween LocalRotate(Transform* t, Vector3 eulerDegrees, float duration);
    // Anchored position of a rectangle (2D, or 3D: z is the local z).
    static Tween AnchorPos(RectTransform* r, Vector2 to, float duration);
    static Tween AnchorPosX(RectTransform* r, float to, float duration);
    static Tween AnchorPosY(RectTransform* r, float to, float duration);
    static Tween AnchorPos3D(RectTransform* r, Vector3 to, float duration);
    static Tween SizeDelta(RectTransform* r, Vector2 to, float duration);

    // Punches the local scale by `punch` and springs back to where it was:
    // `vibrato` oscillations over the duration; `elasticity` 0..1 is how far
    // it swings past the start on the way back.
    static Tween PunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
    static Tween PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);
    // Shakes the local position around where it is and returns there:
    // `vibrato` shakes per second, each turning by up to `randomness` degrees
    // from the previous; with `fadeOut` the shakes shrink to nothing.
    static Tween ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);
    static Tween ShakePosition(Transform* t, float duration, float strength = 1.0f, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);
    static Tween ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                            float randomness = 90.0f, bool fadeOut = true);
    // `jumps` hops of height `power` from the world position to `to` (the
    // ease applies to the way, not to the hops).
    static Tween Jump(Transform* t, Vector3 to, float power, int jumps, float duration);
    static Tween LocalJump(Transform* t, Vector3 to, float power, int jumps, float duration);
    // Through `points` from the world position, at an even speed along the
    // path; `resolution` samples per segment measure a curve.
    static Tween Path(Transform* t, std::vector<Vector3> points, float duration, PathType type = PathType::Linear,
                      int resolution = 10);
    static Tween LocalPath(Transform* t, std::vector<Vector3> points, float duration,
                           PathType type = PathType::Linear, int resolution = 10);

    // --- renderers and materials ---
    static Tween Tint(SpriteRenderer* r, Color to, float duration);
    static Tween Fade(SpriteRenderer* r, float alpha, float duration);
    // A named colour property ("_Color" when empty).
    static Tween MaterialColor(Material* m, std::string_view property, Color to, float duration);
    // The alpha of a named colour property.
    static Tween MaterialFade(Material* m, std::string_view property, float alpha, float duration);
    static Tween MaterialFloat(Material* m, std::string_view property, float to, float duration);

    // --- finding and killing (each returns how many tweens it hit) ---
    static int Kill(std::string_view id, bool complete = false);
    static int Kill(const char* id, bool complete = false) { return Kill(std::string_view(id), complete); }
    static int Kill(int64_t id, bool complete = false);
    static int Kill(const void* id, bool complete = false);
    static int KillTarget(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    static int CompleteTarget(const Object* target);
    static int PauseTarget(const Object* target);
    static int PlayTarget(const Object* target);
    static bool IsTweening(const Object* target);
    static bool IsTweening(std::string_view id);
    static bool IsTweening(const char* id) { return IsTweening(std::string_view(id)); }

    // --- manager ---
    static void SetDefaultEase(Ease ease);
    static Ease defaultEase();
    static int ActiveCount();  // live top-level tweens and sequences
    // One step of every tween: the engine calls this at its Animate point.
    static void Step(float scaledDelta, float unscaledDelta);
    // Registers the manager as an engine service (the engine does this).
    static void RegisterService();
};

}  // namespace Kiva
