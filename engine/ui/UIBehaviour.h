#pragma once
// UIBehaviour: the base of the UI toolkit's components. It adds the two
// notifications UI components react to:
//
//   OnCanvasHierarchyChanged   a canvas above the object was enabled,
//                              disabled, added or removed, or the object was
//                              re-parented (so its canvas may differ)
//   OnTransformParentChanged   the object or an ancestor was re-parented
//
// and shorthand access to the object's rect transform.
// Subclasses that override OnEnable, OnDisable or OnParentChanged call the
// base version. Main thread only.
#include "engine/scene/Component.h"

namespace Kiva {

class RectTransform;

class UIBehaviour : public Behaviour {
public:
    // The object's rect transform, or null when it has a plain transform.
    RectTransform* rectTransform() const;

    virtual void OnCanvasHierarchyChanged() {}
    virtual void OnTransformParentChanged() {}

    void OnParentChanged() override;

    // Sends OnCanvasHierarchyChanged to every UIBehaviour on `root`'s object
    // and below it (inactive objects included).
    static void NotifyCanvasHierarchyChanged(Transform* root);
};

}  // namespace Kiva
