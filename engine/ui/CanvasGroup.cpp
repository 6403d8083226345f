/*
 * Stores a group's settings and works out the effective alpha, interactability and raycast
 * blocking for a transform. The three static queries share one upward walk over the enabled groups
 * and hold no cached result, so a change only has to mark the draw lists dirty. Changes that can
 * affect interactability also notify the selectables below.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/Selectable.h"

namespace Kiva {

void CanvasGroup::SetAlpha(float a) {
    // Clamped before the comparison, so setting 1.5 on a group already at 1 changes nothing.
    a = std::clamp(a, 0.0f, 1.0f);
    if (alpha_ == a) return;
    alpha_ = a;
    CanvasUpdate::MarkDrawListsDirty();
}

namespace {
// Selectables below re-read whether they may be used.
void NotifySelectables(CanvasGroup* g) {
    std::vector<Selectable*> list;
    g->GetComponentsInChildren(list, true);
    for (Selectable* s : list) s->OnCanvasGroupChanged();
}
}  // namespace

void CanvasGroup::SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    CanvasUpdate::MarkDrawListsDirty();
    // Comes after the new value is stored, so selectables that query it see the current state.
    NotifySelectables(this);
}

void CanvasGroup::SetBlocksRaycasts(bool on) {
    if (blocksRaycasts_ == on) return;
    blocksRaycasts_ = on;
    CanvasUpdate::MarkDrawListsDirty();
}

void CanvasGroup::SetIgnoreParentGroups(bool on) {
    if (ignoreParentGroups_ == on) return;
    ignoreParentGroups_ = on;
    CanvasUpdate::MarkDrawListsDirty();
    NotifySelectables(this);
}

namespace {

// Visits the enabled groups from `t` up the hierarchy, stopping above the
// first object whose group ignores its parents; `visit` returns false to stop.
template <class F>
void ForEachEffectiveGroup(const Transform* t, F&& visit) {
    for (; t; t = t->parent()) {
        std::vector<CanvasGroup*> groups;
        t->GetSceneObject()->GetComponents(groups);
        bool stop = false;
        for (const CanvasGroup* g : groups) {
            if (!g->IsEnabledInHierarchy()) continue;
            if (!visit(*g)) return;
            // Stopping waits until the object's other groups are visited, and the ignoring group
            // itself still counts. A disabled group neither contributes nor stops the walk.
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) return;
    }
}

}  // namespace

float CanvasGroup::AlphaFor(const Transform* t) {
    float a = 1.0f;
    ForEachEffectiveGroup(t, [&](const CanvasGroup& g) {
        // Alphas of 0.5 and 0.4 give 0.2; with no enabled group the result stays 1.
        a *= g.alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::InteractableFor(const Transform* t) {
    bool ok = true;
    // The assignment's value is also the return value, so the first false is kept and ends the
    // walk.
    ForEachEffectiveGroup(t, [&](const CanvasGroup& g) { return ok = g.interactable(); });
    return ok;
}

bool CanvasGroup::BlocksRaycastsFor(const Transform* t) {
    bool ok = true;
    ForEachEffectiveGroup(t, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts(); });
    return ok;
}

void CanvasGroup::OnEnable() {
    UIBehaviour::OnEnable();
    CanvasUpdate::MarkDrawListsDirty();
    NotifySelectables(this);
}

void CanvasGroup::OnDisable() {
    UIBehaviour::OnDisable();
    CanvasUpdate::MarkDrawListsDirty();
    NotifySelectables(this);
}


}  // namespace Kiva
