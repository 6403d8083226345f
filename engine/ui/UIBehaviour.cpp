/*
 * Turns re-parenting into the toolkit's two notifications, and sends canvas changes down a subtree
 * in two passes: collect first, call after.
 */
#include "engine/ui/UIBehaviour.h"

#include <vector>

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"

namespace Kiva {

RectTransform* UIBehaviour::rectTransform() const { return dynamic_cast<RectTransform*>(GetTransform()); }

void UIBehaviour::OnParentChanged() {
    OnTransformParentChanged();
    OnCanvasHierarchyChanged();
}

void UIBehaviour::NotifyCanvasHierarchyChanged(Transform* root) {
    if (!root) return;
    // Handles: a hook may destroy objects of the subtree.
    std::vector<Ref<UIBehaviour>> targets;
    // The last child pushed is popped first, so siblings are notified in reverse order.
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        for (const auto& c : t->GetSceneObject()->components())
            if (auto* b = dynamic_cast<UIBehaviour*>(c.get())) targets.emplace_back(b);
        for (Transform* k : t->children()) stack.push_back(k);
    }
    // A handle whose object was destroyed by an earlier hook compares equal to null.
    for (auto& b : targets)
        if (b != nullptr) b->OnCanvasHierarchyChanged();
}

}  // namespace Kiva
