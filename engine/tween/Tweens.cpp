// Tweens facade: generic tweens, delayed calls, sequences, finding and killing.
#include "engine/tween/Tweens.h"

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "internal/TweenCore.h"

namespace Kiva {

using detail::TweenCore;
using detail::TweenKind;
using detail::TweenManager;

namespace {

// Generic kinds: the value passes through the core's get/set functions.
Vector4 ReadGeneric(TweenCore& c) { return c.get ? c.get() : Vector4(0.0f); }
void WriteGeneric(TweenCore& c, const Vector4& v) {
    if (c.set) c.set(v);
}
const TweenKind kGeneric{&ReadGeneric, &WriteGeneric, nullptr, nullptr};

// Common base of the generic tweens: whatever the value type, it travels as a Vector4. The getter
// is only stored here, not called, so the start value is not fixed at creation.
Tween MakeGeneric(std::function<Vector4()> get, std::function<void(const Vector4&)> set, Vector4 to,
                  float duration) {
    TweenCore* c = TweenManager::Get().Create(false);
    c->kind = &kGeneric;
    c->get = std::move(get);
    c->set = std::move(set);
    c->to = to;
    // Written as a positive test so that a NaN duration becomes 0 as well as a negative one.
    c->duration = duration > 0.0f ? duration : 0.0f;
    return Tween(c);
}

}  // namespace

// Tween's constructor is protected; the facade is its friend.
Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
    // The null checks sit inside the lambdas because the wrapper itself is never empty, so the
    // checks in ReadGeneric and WriteGeneric cannot notice a missing user function. A missing
    // getter reads as 0 and a missing setter does nothing.
    return MakeGeneric([g = std::move(getter)] { return Vector4(g ? g() : 0.0f, 0.0f, 0.0f, 0.0f); },
                       [s = std::move(setter)](const Vector4& v) { if (s) s(v.x); },
                       Vector4(endValue, 0.0f, 0.0f, 0.0f), duration);
}

Tween Tweens::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                 float duration) {
    // x and y carry the value and the other two components stay 0 in both the start and the end
    // value, so they do not change.
    return MakeGeneric([g = std::move(getter)] { return g ? Vector4(g(), 0.0f, 0.0f) : Vector4(0.0f); },
                       [s = std::move(setter)](const Vector4& v) { if (s) s(Vector2(v)); },
                       Vector4(endValue, 0.0f, 0.0f), duration);
}

Tween Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                 float duration) {
    return MakeGeneric([g = std::move(getter)] { return g ? Vector4(g(), 0.0f) : Vector4(0.0f); },
                       [s = std::move(setter)](const Vector4& v) { if (s) s(Vector3(v)); },
                       Vector4(endValue, 0.0f), duration);
}

Tween Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration) {
    // Red, green, blue and alpha travel as x, y, z and w, so alpha is tweened like the other
    // channels. A missing getter reads as a default Color.
    return MakeGeneric(
        [g = std::move(getter)] {
            const Color k = g ? g() : Color{};
            return Vector4(k.r, k.g, k.b, k.a);
        },
        [s = std::move(setter)](const Vector4& v) { if (s) s(Color{v.x, v.y, v.z, v.w}); },
        Vector4(endValue.r, endValue.g, endValue.b, endValue.a), duration);
}

// Has no getter, so the start must be supplied here; ReadGeneric would otherwise report 0.
Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> onValue) {
    Tween t = MakeGeneric(nullptr, [s = std::move(onValue)](const Vector4& v) { if (s) s(v.x); },
                          Vector4(to, 0.0f, 0.0f, 0.0f), duration);
    TweenCore* c = t.Live();
    c->from = Vector4(from, 0.0f, 0.0f, 0.0f);
    // The difference has to be worked out here along with the start: from 2 to 5 gives a change of
    // 3. valuesSet then marks the range as already known.
    c->change = c->to - c->from;
    c->valuesSet = true;
    return t;
}

// A tween with no kind or setter, used only for its delay and its onComplete. Advance counts the
// delay with the delta that Step picks, so ignoreTimeScale makes the wait run on real time. With a
// delay of 0.5 and steps of 0.25, the wait is over in the second step.
Tween Tweens::DelayedCall(float delay, TweenCallback fn, bool ignoreTimeScale) {
    TweenCore* c = TweenManager::Get().Create(false);
    c->ease = Ease::Linear;
    // A negative or NaN delay becomes 0, meaning the call is due at the first step that advances
    // it.
    c->delay = delay > 0.0f ? delay : 0.0f;
    c->ignoreTimeScale = ignoreTimeScale;
    c->onComplete = std::move(fn);
    return Tween(c);
}

Sequence Tweens::NewSequence() { return Sequence(TweenManager::Get().Create(true)); }

// --- finding and killing ---

namespace {

// The target matches, or the target is a component of `obj` (a scene object).
bool OnTarget(const TweenCore& c, const Object* obj) {
    // A null argument matches nothing; in particular it does not select tweens that have no
    // target.
    if (!obj) return false;
    const Object* t = c.target.Get();
    if (!t) return false;
    if (t == obj) return true;
    // Works in one direction only: a scene object finds tweens on its components, but a component
    // finds only tweens on itself, not those on its siblings or its owner.
    if (const auto* comp = dynamic_cast<const Component*>(t)) return comp->GetSceneObject() == obj;
    return false;
}

// Shared by the Kill overloads; returns the count from ForEachMatching. The kills are not silent,
// so onKill runs, and with complete set each match is first taken to its end by
// TweenManager::Kill.
template <class Pred>
int KillWhere(Pred pred, bool complete) {
    auto& m = TweenManager::Get();
    return m.ForEachMatching(pred, [&](TweenCore& c) { m.Kill(c, complete, false); });
}

}  // namespace

int Tweens::Kill(std::string_view id, bool complete) {
    // The kind is compared as well as the value, so the text id "7" does not match a tween whose
    // id is the number 7.
    return KillWhere([&](const TweenCore& c) { return c.idKind == detail::IdKind::Text && c.idText == id; },
                     complete);
}

int Tweens::Kill(int64_t id, bool complete) {
    return KillWhere([&](const TweenCore& c) { return c.idKind == detail::IdKind::Number && c.idNumber == id; },
                     complete);
}

int Tweens::Kill(const void* id, bool complete) {
    // Compares addresses, not what they point to. A const char* argument selects the overload in
    // the header and is matched as text instead.
    return KillWhere([&](const TweenCore& c) { return c.idKind == detail::IdKind::Pointer && c.idPointer == id; },
                     complete);
}

int Tweens::KillTarget(const Object* target, bool complete) {
    return KillWhere([&](const TweenCore& c) { return OnTarget(c, target); }, complete);
}

int Tweens::KillAll(bool complete) {
    return KillWhere([](const TweenCore&) { return true; }, complete);
}

int Tweens::CompleteTarget(const Object* target) {
    // Goes through a temporary handle, so the rules of Tween::Complete apply rather than those of
    // Kill.
    return TweenManager::Get().ForEachMatching([&](const TweenCore& c) { return OnTarget(c, target); },
                                               [](TweenCore& c) { Tween(&c).Complete(); });
}

// Clears a flag that Advance tests first, so the delay stops counting too and a lost target goes
// unnoticed until play resumes. The result includes tweens that were already paused.
int Tweens::PauseTarget(const Object* target) {
    return TweenManager::Get().ForEachMatching([&](const TweenCore& c) { return OnTarget(c, target); },
                                               [](TweenCore& c) { c.playing = false; });
}

// Resumes from the stored delay or elapsed time. A completed tween is counted but does not move,
// since Advance still returns on complete.
int Tweens::PlayTarget(const Object* target) {
    return TweenManager::Get().ForEachMatching([&](const TweenCore& c) { return OnTarget(c, target); },
                                               [](TweenCore& c) { c.playing = true; });
}

// Counts matches with an empty action. A tween still waiting out its delay counts as tweening,
// because started is not tested; a paused or completed one does not.
bool Tweens::IsTweening(const Object* target) {
    return TweenManager::Get().ForEachMatching(
               [&](const TweenCore& c) { return OnTarget(c, target) && c.playing && !c.complete; },
               [](TweenCore&) {}) > 0;
}

bool Tweens::IsTweening(std::string_view id) {
    return TweenManager::Get().ForEachMatching(
               [&](const TweenCore& c) {
                   // Only text ids are looked at, so tweens tagged with a number or a pointer are
                   // not found here.
                   return c.idKind == detail::IdKind::Text && c.idText == id && c.playing && !c.complete;
               },
               [](TweenCore&) {}) > 0;
}

}  // namespace Kiva
