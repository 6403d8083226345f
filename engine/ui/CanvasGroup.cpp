#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/Selectable.h"

namespace Kiva {

void CanvasGroup::SetAlpha(float a) {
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

float CanvasGroup::AlphaFor(const Transform* t) {
    float a = 1.0f;
    for (; t; t = t->parent()) {
        std::vector<CanvasGroup*> groups;
        t->GetSceneObject()->GetComponents(groups);
        bool stop = false;
        for (const CanvasGroup* g : groups) {
            if (!g->IsEnabledInHierarchy()) continue;
            a *= g->alpha_;
            stop = stop || g->ignoreParentGroups_;
        }
        if (stop) break;
    }
    return a;
}

bool CanvasGroup::InteractableFor(const Transform* t) {
    for (; t; t = t->parent()) {
        std::vector<CanvasGroup*> groups;
        t->GetSceneObject()->GetComponents(groups);
        bool stop = false;
        for (const CanvasGroup* g : groups) {
            if (!g->IsEnabledInHierarchy()) continue;
            if (!g->interactable_) return false;
            stop = stop || g->ignoreParentGroups_;
        }
        if (stop) break;
    }
    return true;
}

bool CanvasGroup::BlocksRaycastsFor(const Transform* t) {
    for (; t; t = t->parent()) {
        std::vector<CanvasGroup*> groups;
        t->GetSceneObject()->GetComponents(groups);
        bool stop = false;
        for (const CanvasGroup* g : groups) {
            if (!g->IsEnabledInHierarchy()) continue;
            if (!g->blocksRaycasts_) return false;
            stop = stop || g->ignoreParentGroups_;
        }
        if (stop) break;
    }
    return true;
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
