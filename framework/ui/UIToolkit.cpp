// The framework's calls into the engine's UI toolkit and clip animation.
#include "internal/UIToolkit.h"

#include "engine/animation/Animation.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"

namespace Zu::Vantor::Quib::Toolkit {

// Returns null for a missing object as well as for one without a canvas, so callers need a single
// test.
Kiva::Canvas* CanvasOn(const Kiva::SceneObject* go) { return Kiva::IsMissing(go) ? nullptr : go->GetComponent<Kiva::Canvas>(); }
bool OverrideSorting(const Kiva::Canvas* c) { return !Kiva::IsMissing(c) && c->overrideSorting(); }
void SetOverrideSorting(Kiva::Canvas* c, bool on) {
    if (!Kiva::IsMissing(c)) c->SetOverrideSorting(on);
}
// A missing canvas reads as 0, which a live canvas may also return; callers that must tell the two
// apart have to check the canvas itself.
int SortingLayerID(const Kiva::Canvas* c) { return Kiva::IsMissing(c) ? 0 : c->sortingLayerID(); }
void SetSortingLayerID(Kiva::Canvas* c, int id) {
    if (!Kiva::IsMissing(c)) c->SetSortingLayerID(id);
}
int SortingOrder(const Kiva::Canvas* c) { return Kiva::IsMissing(c) ? 0 : c->sortingOrder(); }
void SetSortingOrder(Kiva::Canvas* c, int order) {
    if (!Kiva::IsMissing(c)) c->SetSortingOrder(order);
}
// The camera getter follows the same pattern as the sorting ones: null for a missing canvas, and
// the setter then does nothing.
Kiva::Camera* WorldCamera(const Kiva::Canvas* c) { return Kiva::IsMissing(c) ? nullptr : c->worldCamera(); }
void SetWorldCamera(Kiva::Canvas* c, Kiva::Camera* camera) {
    if (!Kiva::IsMissing(c)) c->SetWorldCamera(camera);
}
bool IsScreenSpaceCamera(const Kiva::Canvas* c) { return !Kiva::IsMissing(c) && c->renderMode() == Kiva::RenderMode::ScreenSpaceCamera; }
void SetScreenSpaceCamera(Kiva::Canvas* c) {
    if (!Kiva::IsMissing(c)) c->SetRenderMode(Kiva::RenderMode::ScreenSpaceCamera);
}
void SetPlaneDistance(Kiva::Canvas* c, float distance) {
    if (!Kiva::IsMissing(c)) c->SetPlaneDistance(distance);
}
// Converts to the base type here, where the full canvas type is known. Code that sees only the
// forward declaration cannot do this conversion, yet needs it to hold a canvas as a component.
// Null stays null.
Kiva::Component* AsComponent(Kiva::Canvas* c) { return c; }
// The way back from AsComponent. The missing test comes first because a dynamic_cast needs a live
// object; a component of another type gives null.
Kiva::Canvas* AsCanvas(Kiva::Component* c) { return Kiva::IsMissing(c) ? nullptr : dynamic_cast<Kiva::Canvas*>(c); }

Kiva::GraphicRaycaster* RaycasterOn(const Kiva::SceneObject* go) {
    return Kiva::IsMissing(go) ? nullptr : go->GetComponent<Kiva::GraphicRaycaster>();
}
bool RaycasterEnabled(const Kiva::GraphicRaycaster* r) { return !Kiva::IsMissing(r) && r->enabled(); }
void SetRaycasterEnabled(Kiva::GraphicRaycaster* r, bool enabled) {
    if (!Kiva::IsMissing(r)) r->SetEnabled(enabled);
}
Kiva::Component* AsComponent(Kiva::GraphicRaycaster* r) { return r; }
Kiva::GraphicRaycaster* AsRaycaster(Kiva::Component* c) { return Kiva::IsMissing(c) ? nullptr : dynamic_cast<Kiva::GraphicRaycaster*>(c); }

// Unlike CanvasOn and RaycasterOn, this search also covers the object's children.
Kiva::Animation* AnimationIn(const Kiva::SceneObject* go) {
    return Kiva::IsMissing(go) ? nullptr : go->GetComponentInChildren<Kiva::Animation>(true);
}
bool AnimationAlive(const Kiva::Animation* a) { return !Kiva::IsMissing(a); }
Kiva::Component* AsComponent(Kiva::Animation* a) { return a; }
Kiva::Animation* AsAnimation(Kiva::Component* c) { return Kiva::IsMissing(c) ? nullptr : dynamic_cast<Kiva::Animation*>(c); }
bool IsPlaying(const Kiva::Animation* a) { return !Kiva::IsMissing(a) && a->isPlaying(); }
bool IsPlaying(const Kiva::Animation* a, const std::string& clip) { return !Kiva::IsMissing(a) && a->IsPlaying(clip); }
// The cast drops const only to call GetState; the animation is merely queried.
bool HasClip(const Kiva::Animation* a, const std::string& clip) {
    return !Kiva::IsMissing(a) && const_cast<Kiva::Animation*>(a)->GetState(clip) != nullptr;
}
bool Play(Kiva::Animation* a, const std::string& clip) { return !Kiva::IsMissing(a) && a->Play(clip, Kiva::PlayMode::StopSameLayer); }
// Appends the names in clip index order. `out` is not cleared, so names already in it stay in
// front.
void ClipNames(const Kiva::Animation* a, std::vector<std::string>& out) {
    if (Kiva::IsMissing(a)) return;
    auto* anim = const_cast<Kiva::Animation*>(a);
    for (int i = 0; i < anim->clipCount(); ++i) out.push_back(anim->state(i)->name());
}
// Moves the clip states forward by a delta the caller supplies, so the animation can advance
// independently of the engine's own clock.
void StepOnRealTime(Kiva::Animation* a, float realDelta) {
    if (Kiva::IsMissing(a)) return;
    for (int i = 0; i < a->clipCount(); ++i) {
        Kiva::AnimationState* s = a->state(i);
        a->Sample();
        s->SetTime(s->time() + realDelta);
        // Sampled before the rewind below, so that the pose at the time just reached is applied
        // first.
        a->Sample();
        // A state at or past its end is rewound and stopped, and any overshoot is discarded: a
        // one-second clip at 0.9 stepped by 0.2 reaches 1.1, goes back to 0 and stops.
        if (s->normalizedTime() >= 1.0f) {
            s->SetNormalizedTime(0.0f);
            a->Stop(s->name());
        }
    }
}

}  // namespace Zu::Vantor::Quib::Toolkit
