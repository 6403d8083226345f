#pragma once
// CanvasGroup: settings for a whole subtree of UI.
//   alpha            multiplies the alpha of every graphic below (groups multiply)
//   interactable     false makes the selectables below non-interactable
//   blocksRaycasts   false lets pointers pass through the graphics below
//   ignoreParentGroups  this group's settings start afresh: groups above
//                    do not apply below it
// Main thread only.
#include "engine/ui/UIBehaviour.h"

namespace Kiva {

class CanvasGroup : public UIBehaviour {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a);  // clamped to 0..1
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on);
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool on);

    // The effective values for an object, from the enabled groups at and
    // above it (alpha multiplied; interactable and blocksRaycasts false when
    // any group says false), stopping after a group that ignores its parents.
    static float AlphaFor(const Transform* t);
    static bool InteractableFor(const Transform* t);
    static bool BlocksRaycastsFor(const Transform* t);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend void RegisterUIComponents();
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace Kiva
