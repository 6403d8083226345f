#pragma once
// The window framework's one door to the engine's UI toolkit (canvases,
// graphic raycasters) and clip animation. Every canvas, raycaster and
// animation call of the framework goes through these functions, so the rest
// of the framework needs only forward declarations of the toolkit's types.
// A missing (null or destroyed) argument makes every function do nothing and
// return null, false or 0. Main thread only.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "framework/ui/UIToolkitFwd.h"

namespace Kiva {
class Camera;
class Component;
class SceneObject;
}  // namespace Kiva

namespace Zu::Vantor::Quib::Toolkit {

// Canvases ---------------------------------------------------------------------

// The canvas on `go` itself (not its parents or children).
Kiva::Canvas* CanvasOn(const Kiva::SceneObject* go);
bool OverrideSorting(const Kiva::Canvas* c);
void SetOverrideSorting(Kiva::Canvas* c, bool on);
int SortingLayerID(const Kiva::Canvas* c);
void SetSortingLayerID(Kiva::Canvas* c, int id);
int SortingOrder(const Kiva::Canvas* c);
void SetSortingOrder(Kiva::Canvas* c, int order);
Kiva::Camera* WorldCamera(const Kiva::Canvas* c);
void SetWorldCamera(Kiva::Canvas* c, Kiva::Camera* camera);
bool IsScreenSpaceCamera(const Kiva::Canvas* c);
void SetScreenSpaceCamera(Kiva::Canvas* c);
void SetPlaneDistance(Kiva::Canvas* c, float distance);
Kiva::Component* AsComponent(Kiva::Canvas* c);
Kiva::Canvas* AsCanvas(Kiva::Component* c);

// Graphic raycasters -------------------------------------------------------------

Kiva::GraphicRaycaster* RaycasterOn(const Kiva::SceneObject* go);
bool RaycasterEnabled(const Kiva::GraphicRaycaster* r);
void SetRaycasterEnabled(Kiva::GraphicRaycaster* r, bool enabled);

// Clip animation -------------------------------------------------------------------

// The first animation on `go` or its children (inactive ones included).
Kiva::Animation* AnimationIn(const Kiva::SceneObject* go);
bool AnimationAlive(const Kiva::Animation* a);
Kiva::Component* AsComponent(Kiva::Animation* a);
Kiva::Animation* AsAnimation(Kiva::Component* c);
Kiva::Component* AsComponent(Kiva::GraphicRaycaster* r);
Kiva::GraphicRaycaster* AsRaycaster(Kiva::Component* c);
bool IsPlaying(const Kiva::Animation* a);
bool IsPlaying(const Kiva::Animation* a, const std::string& clip);
bool HasClip(const Kiva::Animation* a, const std::string& clip);
// Plays `clip`, stopping the other clips of its layer; the animation's result.
bool Play(Kiva::Animation* a, const std::string& clip);
// Clip names in the animation's state order.
void ClipNames(const Kiva::Animation* a, std::vector<std::string>& out);
// Steps every clip state by `realDelta` seconds (time scale 0): sample,
// advance, sample; a state whose normalised time reached 1 is reset to 0
// and its clip stopped.
void StepOnRealTime(Kiva::Animation* a, float realDelta);

}  // namespace Zu::Vantor::Quib::Toolkit
