// The framework's calls into the engine's UI toolkit. Until the engine has a
// clip animation component the framework runs without one: every animation
// look-up finds none.
#include "internal/UIToolkit.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"

namespace Zu::Vantor::Quib::Toolkit {

Kiva::Canvas* CanvasOn(const Kiva::SceneObject* go) { return Kiva::IsMissing(go) ? nullptr : go->GetComponent<Kiva::Canvas>(); }
bool OverrideSorting(const Kiva::Canvas* c) { return !Kiva::IsMissing(c) && c->overrideSorting(); }
void SetOverrideSorting(Kiva::Canvas* c, bool on) {
    if (!Kiva::IsMissing(c)) c->SetOverrideSorting(on);
}
int SortingLayerID(const Kiva::Canvas* c) { return Kiva::IsMissing(c) ? 0 : c->sortingLayerID(); }
void SetSortingLayerID(Kiva::Canvas* c, int id) {
    if (!Kiva::IsMissing(c)) c->SetSortingLayerID(id);
}
int SortingOrder(const Kiva::Canvas* c) { return Kiva::IsMissing(c) ? 0 : c->sortingOrder(); }
void SetSortingOrder(Kiva::Canvas* c, int order) {
    if (!Kiva::IsMissing(c)) c->SetSortingOrder(order);
}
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
Kiva::Component* AsComponent(Kiva::Canvas* c) { return c; }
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

Kiva::Animation* AnimationIn(const Kiva::SceneObject*) { return nullptr; }
bool AnimationAlive(const Kiva::Animation*) { return false; }
Kiva::Component* AsComponent(Kiva::Animation*) { return nullptr; }
Kiva::Animation* AsAnimation(Kiva::Component*) { return nullptr; }
bool IsPlaying(const Kiva::Animation*) { return false; }
bool IsPlaying(const Kiva::Animation*, const std::string&) { return false; }
bool HasClip(const Kiva::Animation*, const std::string&) { return false; }
bool Play(Kiva::Animation*, const std::string&) { return false; }
void ClipNames(const Kiva::Animation*, std::vector<std::string>&) {}
void StepOnRealTime(Kiva::Animation*, float) {}

}  // namespace Zu::Vantor::Quib::Toolkit
