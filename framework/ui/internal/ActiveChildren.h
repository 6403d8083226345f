#pragma once
// Collecting the components of an object and its active children at wake
// time. The engine activates a tree top-down: while an object's Awake runs,
// its children are not yet marked active in the hierarchy, so the engine's
// GetComponentsInChildren finds only the object itself. This walk decides by
// each object's own active flag below `go` instead, which gives the same
// answer after the wake and the intended one during it. Main thread only.
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Zu::Vantor::Quib {

namespace detail {
template <class T>
void CollectActive(const Kiva::SceneObject* go, std::vector<T*>& out) {
    go->GetComponents<T>(out);
    const Kiva::Transform* xf = go->GetTransform();
    for (int i = 0; i < xf->childCount(); ++i) {
        const Kiva::SceneObject* child = xf->child(i)->GetSceneObject();
        if (child->IsActiveSelf()) CollectActive(child, out);
    }
}
}  // namespace detail

// Appends the components `T` of `go` and of every object below it whose
// own flag and those of its ancestors up to `go` are active. Nothing when
// `go` is missing or inactive in the hierarchy.
template <class T>
void GetComponentsInActiveChildren(const Kiva::SceneObject* go, std::vector<T*>& out) {
    if (!go || !go->IsActiveInHierarchy()) return;
    detail::CollectActive(go, out);
}

}  // namespace Zu::Vantor::Quib
