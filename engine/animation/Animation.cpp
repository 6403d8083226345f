/*
 * Moves the playing clip states forward each frame and writes their curve values into transforms,
 * colours, alpha and active flags. OnEnable puts a component in a shared list and wakes the frame
 * hook; the hook calls Advance on a copy of that list, Advance moves each playing state's time,
 * Apply folds the time into the clip by wrap mode, and ApplyAt evaluates the curves. States are
 * built once, on the first call that needs them, from the clip keys, the clip references and the
 * default clip. InitService has to register the hook before components can wake it.
 */
#include "engine/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationClip.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/os/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Kiva {
namespace {

// The list is created on first use, so it does not depend on the start-up order of other statics.
// It holds plain pointers, which is why OnDisable must take a component out.
std::vector<Animation*>& Enabled() {
    static std::vector<Animation*> list;
    return list;
}

// Sleeps while no animation is enabled; OnEnable wakes it.
void AnimateHook() {
    if (Enabled().empty()) {
        Services::SleepFrameHook(FramePhase::Animate, &AnimateHook);
        return;
    }
    // Read once, so that all animations in this pass advance by the same step.
    const float dt = Time::deltaTime();
    // Copy: a hook of an animated object may enable or disable animations.
    std::vector<Ref<Animation>> list(Enabled().begin(), Enabled().end());
    // A component disabled earlier in this pass is still in the copy; Advance turns it away with
    // its enabled check, and the null test skips a reference that no longer yields an animation.
    for (auto& a : list)
        if (Animation* anim = a.Get()) anim->Advance(dt);
}

// The component's own wrap mode was already tried when the state was built, so a state that still
// says Default behaves as Once.
WrapMode EffectiveWrap(const AnimationState& s) {
    return s.wrapMode() == WrapMode::Default ? WrapMode::Once : s.wrapMode();
}

// Writes one channel of a property: it reads the whole vector or colour, replaces one component
// and sets it back, so channels without a curve keep their values. A target lacking the needed
// component is left as it is.
void SetComponentValue(Transform* t, AnimatedProperty p, float v) {
    SceneObject* o = t->GetSceneObject();
    auto setV3 = [&](Vector3 cur, int axis, auto&& set) {
        cur[axis] = v;
        set(cur);
    };
    switch (p) {
        case AnimatedProperty::LocalPositionX:
        case AnimatedProperty::LocalPositionY:
        case AnimatedProperty::LocalPositionZ:
            // The axis is the distance from the X enumerator, for example LocalPositionZ -
            // LocalPositionX = 2. This needs X, Y and Z to stay adjacent and in that order in
            // AnimatedProperty; scale and euler below rely on the same.
            setV3(t->localPosition(), static_cast<int>(p) - static_cast<int>(AnimatedProperty::LocalPositionX),
                  [t](Vector3 x) { t->SetLocalPosition(x); });
            return;
        case AnimatedProperty::LocalScaleX:
        case AnimatedProperty::LocalScaleY:
        case AnimatedProperty::LocalScaleZ:
            setV3(t->localScale(), static_cast<int>(p) - static_cast<int>(AnimatedProperty::LocalScaleX),
                  [t](Vector3 x) { t->SetLocalScale(x); });
            return;
        case AnimatedProperty::LocalEulerX:
        case AnimatedProperty::LocalEulerY:
        case AnimatedProperty::LocalEulerZ:
            setV3(t->localEuler(), static_cast<int>(p) - static_cast<int>(AnimatedProperty::LocalEulerX),
                  [t](Vector3 x) { t->SetLocalEuler(x); });
            return;
        case AnimatedProperty::AnchoredPositionX:
        case AnimatedProperty::AnchoredPositionY:
            // Only a RectTransform has an anchored position; on a plain Transform the curve does
            // nothing.
            if (auto* rt = dynamic_cast<RectTransform*>(t)) {
                Vector2 a = rt->anchoredPosition();
                a[p == AnimatedProperty::AnchoredPositionX ? 0 : 1] = v;
                rt->SetAnchoredPosition(a);
            }
            return;
        case AnimatedProperty::SizeDeltaX:
        case AnimatedProperty::SizeDeltaY:
            if (auto* rt = dynamic_cast<RectTransform*>(t)) {
                Vector2 s = rt->sizeDelta();
                s[p == AnimatedProperty::SizeDeltaX ? 0 : 1] = v;
                rt->SetSizeDelta(s);
            }
            return;
        case AnimatedProperty::ColorR:
        case AnimatedProperty::ColorG:
        case AnimatedProperty::ColorB:
        case AnimatedProperty::ColorA: {
            // R, G, B and A must stay consecutive in the enum: ColorA - ColorR = 3 picks the alpha
            // pointer in edit.
            const int ch = static_cast<int>(p) - static_cast<int>(AnimatedProperty::ColorR);
            auto edit = [&](Color c) {
                float* f[4] = {&c.r, &c.g, &c.b, &c.a};
                *f[ch] = v;
                return c;
            };
            // A UI graphic takes precedence: when the object has both, the sprite renderer keeps
            // its colour.
            if (auto* g = o->GetComponent<Graphic>()) g->SetColor(edit(g->color()));
            else if (auto* sr = o->GetComponent<SpriteRenderer>()) sr->SetColor(edit(sr->color()));
            return;
        }
        case AnimatedProperty::GroupAlpha:
            if (auto* cg = o->GetComponent<CanvasGroup>()) cg->SetAlpha(v);
            return;
        case AnimatedProperty::Active:
            // SetActive is called only on a change, so a curve holding its value does not repeat
            // the call each frame. Exactly 0.5 counts as off.
            if ((v > 0.5f) != o->IsActiveSelf()) o->SetActive(v > 0.5f);
            return;
    }
}

}  // namespace

AnimationClip* AnimationState::clip() const { return clip_.Get(); }

float AnimationState::length() const {
    const AnimationClip* c = clip();
    return c ? c->length() : 0.0f;
}

// Not wrapped: Advance lets a looping state's time run on, so 3 s into a 2 s clip gives 1.5. A
// missing or zero-length clip gives 0 instead of a division by zero.
float AnimationState::normalizedTime() const {
    const float len = length();
    return len > 0.0f ? time_ / len : 0.0f;
}

void AnimationState::SetNormalizedTime(float t) { time_ = t * length(); }

void Animation::EnsureStates() {
    if (statesBuilt_) return;
    // Set before loading, so a nested call during the load returns at once, and a key that failed
    // is not tried again.
    statesBuilt_ = true;
    for (const std::string& key : clipKeys_) {
        AssetOperation op = AssetCatalogue::LoadAssetAsync<AnimationClip>(key);
        // Waits for the load, so the states exist when this call returns and Play can use them
        // straight away.
        auto* c = dynamic_cast<AnimationClip*>(op.WaitForCompletion());
        if (!c) {
            Log::Error("Animation: clip '" + key + "' could not be loaded (object " + GetSceneObject()->hierarchyPath() + "): " + op.Error(), this);
            continue;
        }
        clips_.emplace_back(c);
    }
    // The default clip goes to the front unless the same clip is listed already. The loop below
    // keeps the first clip of each name, so at the front it wins over another clip that shares its
    // name.
    if (clip_ != nullptr && std::none_of(clips_.begin(), clips_.end(), [&](const Ref<AnimationClip>& r) { return r.Get() == clip_.Get(); }))
        clips_.insert(clips_.begin(), clip_);
    for (const auto& c : clips_)
        if (c != nullptr && !GetState(c->Name())) {
            auto s = std::make_unique<AnimationState>();
            s->name_ = c->Name();
            s->clip_ = c;
            // Zero in the clip means it leaves the choice to the component: clip 0 with component
            // Loop gives a looping state, while clip 1 stays Once whatever the component says.
            s->wrapMode_ = c->wrapMode() != 0 ? static_cast<WrapMode>(c->wrapMode()) : wrapMode_;
            states_.push_back(std::move(s));
        }
}

// Does not build the states itself; before EnsureStates has run it finds only what is already
// there. The pointer belongs to this component.
AnimationState* Animation::GetState(std::string_view name) {
    for (auto& s : states_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

void Animation::AddClip(AnimationClip* c, std::string_view name) {
    if (!c) return;
    EnsureStates();
    // Under a known name only the clip is swapped; the state's time, speed, wrap mode and playing
    // flag carry on, and pointers to the state stay valid.
    if (AnimationState* s = GetState(name)) {
        s->clip_ = c;
        return;
    }
    auto s = std::make_unique<AnimationState>();
    s->name_ = std::string(name);
    s->clip_ = c;
    s->wrapMode_ = c->wrapMode() != 0 ? static_cast<WrapMode>(c->wrapMode()) : wrapMode_;
    states_.push_back(std::move(s));
}

// Destroys the state, so a pointer got earlier from GetState or state for this name must not be
// used afterwards. An unknown name changes nothing.
void Animation::RemoveClip(std::string_view name) {
    states_.erase(std::remove_if(states_.begin(), states_.end(), [&](const auto& s) { return s->name_ == name; }), states_.end());
}

AnimationClip* Animation::clip() const { return clip_.Get(); }

// Null clears the default clip only; the existing states remain and can still be played by name.
void Animation::SetClip(AnimationClip* c) {
    clip_ = c;
    if (c) AddClip(c, c->Name());
}

bool Animation::Play(PlayMode mode) {
    const AnimationClip* c = clip();
    return c ? Play(c->Name(), mode) : false;
}

bool Animation::Play(std::string_view name, PlayMode) {
    EnsureStates();
    AnimationState* s = GetState(name);
    // Checked before the others are stopped, so a failed Play leaves the current clip running.
    if (!s || s->clip() == nullptr) return false;
    // One layer: playing a clip stops the others.
    for (auto& other : states_)
        if (other.get() != s && other->playing_) {
            other->playing_ = false;
            other->time_ = 0.0f;
        }
    s->playing_ = true;
    // Shows the pose at once instead of waiting for the next animate phase.
    Apply(*s);
    return true;
}

// Only resets the states and applies nothing, so the object keeps the pose it last had.
void Animation::Stop() {
    for (auto& s : states_) {
        s->playing_ = false;
        s->time_ = 0.0f;
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = GetState(name)) {
        s->playing_ = false;
        s->time_ = 0.0f;
    }
}

// A playing state goes on from the start; the pose changes at the next Advance or Sample.
void Animation::Rewind(std::string_view name) {
    if (AnimationState* s = GetState(name)) s->time_ = 0.0f;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->playing_; });
}

bool Animation::IsPlaying(std::string_view name) const {
    for (const auto& s : states_)
        if (s->name_ == name) return s->playing_;
    return false;
}

void Animation::Sample() {
    EnsureStates();
    for (auto& s : states_)
        if (s->playing_) Apply(*s);
}

void Animation::ApplyAt(AnimationState& s, float time) {
    const AnimationClip* c = s.clip();
    if (!c) return;
    const auto& curves = c->curves();
    // One flag per curve. They start over when the curve count differs, as on the first apply or
    // after a swap to a clip with another number of curves.
    if (s.reported_.size() != curves.size()) s.reported_.assign(curves.size(), false);
    Transform* root = GetTransform();
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const CurveBinding& b = curves[i];
        // Paths are looked up on each apply, so a child added later is animated from then on, even
        // if its absence was reported before.
        Transform* t = b.path.empty() ? root : root->Find(b.path);
        if (!t) {
            if (!s.reported_[i]) {
                s.reported_[i] = true;
                Log::Error("Animation: clip '" + s.name_ + "' animates '" + b.path + "', which is missing (object " +
                               GetSceneObject()->hierarchyPath() + ")",
                           this);
            }
            continue;
        }
        SetComponentValue(t, b.property, b.curve.Evaluate(time));
    }
}

// Folds the time into the clip on a local copy; the state's own time is not changed here.
void Animation::Apply(AnimationState& s) {
    const float len = s.length();
    float t = s.time_;
    switch (EffectiveWrap(s)) {
        case WrapMode::Loop:
            // fmod keeps the sign of its first argument, so a length is added and the remainder
            // taken again. With len 2 and t -0.5: -0.5, then 1.5, then 1.5.
            if (len > 0.0f) t = std::fmod(std::fmod(t, len) + len, len);
            break;
        case WrapMode::PingPong:
            if (len > 0.0f) {
                const float period = 2.0f * len;
                t = std::fmod(std::fmod(t, period) + period, period);
                // The second half of the period runs backwards. With len 2 the period is 4, and t
                // = 3 becomes 4 - 3 = 1.
                if (t > len) t = period - t;
            }
            break;
        default:
            t = std::clamp(t, 0.0f, len);
            break;
    }
    ApplyAt(s, t);
}

void Animation::Advance(float dt) {
    if (!IsEnabledInHierarchy()) return;
    // Applying an active curve can run hooks that add a clip and so grow states_. The index
    // survives that growth, and s stays valid because each state has its own heap allocation.
    for (std::size_t i = 0; i < states_.size(); ++i) {
        AnimationState& s = *states_[i];
        if (!s.playing_) continue;
        s.time_ += dt * s.speed_;
        const float len = s.length();
        const WrapMode w = EffectiveWrap(s);
        // Either end finishes the clip, since a negative speed runs towards 0. With len 0.5, a
        // step from 0.48 to 0.51 is set back to 0.5, so the exact end pose is applied before the
        // stop.
        if (w == WrapMode::Once && (s.time_ >= len || s.time_ < 0.0f)) {
            // The last frame shows, then the clip stops and rewinds.
            s.time_ = s.speed_ >= 0.0f ? len : 0.0f;
            Apply(s);
            s.playing_ = false;
            s.time_ = 0.0f;
            continue;
        }
        // Keeps the stored time at the end instead of letting it grow, so reversing the speed
        // takes effect at once.
        if (w == WrapMode::ClampForever) s.time_ = std::clamp(s.time_, 0.0f, len);
        Apply(s);
    }
}

void Animation::Awake() {
    Behaviour::Awake();
    EnsureStates();
}

void Animation::OnEnable() {
    Behaviour::OnEnable();
    auto& e = Enabled();
    // A second entry would advance the component twice in a frame.
    if (std::find(e.begin(), e.end(), this) == e.end()) e.push_back(this);
    // Comes after the list insertion: the hook puts itself back to sleep when it finds the list
    // empty.
    Services::WakeFrameHook(FramePhase::Animate, &AnimateHook);
    if (playAutomatically_ && clip() != nullptr) Play();
}

// Playing flags and times are kept, so a clip that was running goes on from where it was once the
// component is enabled again.
void Animation::OnDisable() {
    auto& e = Enabled();
    e.erase(std::remove(e.begin(), e.end(), this), e.end());
    Behaviour::OnDisable();
}

const std::vector<Animation*>& Animation::allEnabled() { return Enabled(); }

void Animation::RegisterComponent() {
    ComponentRegistry::Register<Animation>("Animation")
        .Field("clip", &Animation::clip_)
        .Field("clips", &Animation::clips_)
        .Field("clipKeys", &Animation::clipKeys_)
        .Field("playAutomatically", &Animation::playAutomatically_)
        .Field("wrapMode", &Animation::wrapMode_);
}

void Animation::InitService() {
    AnimationClip::RegisterAssetKind();
    RegisterComponent();
    // Waking and sleeping name the hook by phase and function, so these must match the ones used
    // in OnEnable and AnimateHook.
    Services::AddFrameHook(FramePhase::Animate, "clip animation", &AnimateHook);
}

void Animation::ShutdownService() { Enabled().clear(); }

}  // namespace Kiva
