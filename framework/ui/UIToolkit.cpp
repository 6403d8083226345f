// Until the engine's UI toolkit lands, the framework runs without canvases,
// raycasters and clip animations: every look-up finds none.
#include "internal/UIToolkit.h"

namespace Zu::Vantor::Quib::Toolkit {

Kiva::Canvas* CanvasOn(const Kiva::SceneObject*) { return nullptr; }
bool OverrideSorting(const Kiva::Canvas*) { return false; }
void SetOverrideSorting(Kiva::Canvas*, bool) {}
int SortingLayerID(const Kiva::Canvas*) { return 0; }
void SetSortingLayerID(Kiva::Canvas*, int) {}
int SortingOrder(const Kiva::Canvas*) { return 0; }
void SetSortingOrder(Kiva::Canvas*, int) {}
Kiva::Camera* WorldCamera(const Kiva::Canvas*) { return nullptr; }
void SetWorldCamera(Kiva::Canvas*, Kiva::Camera*) {}
bool IsScreenSpaceCamera(const Kiva::Canvas*) { return false; }
void SetScreenSpaceCamera(Kiva::Canvas*) {}
void SetPlaneDistance(Kiva::Canvas*, float) {}
Kiva::Component* AsComponent(Kiva::Canvas*) { return nullptr; }
Kiva::Canvas* AsCanvas(Kiva::Component*) { return nullptr; }

Kiva::GraphicRaycaster* RaycasterOn(const Kiva::SceneObject*) { return nullptr; }
bool RaycasterEnabled(const Kiva::GraphicRaycaster*) { return false; }
void SetRaycasterEnabled(Kiva::GraphicRaycaster*, bool) {}
Kiva::Component* AsComponent(Kiva::GraphicRaycaster*) { return nullptr; }
Kiva::GraphicRaycaster* AsRaycaster(Kiva::Component*) { return nullptr; }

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
