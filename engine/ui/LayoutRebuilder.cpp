/*
 * Recomputes UI layout for queued subtrees. Marking climbs from a rectangle through its unbroken
 * run of layout group ancestors and queues the topmost one once. RebuildQueued adds groups whose
 * rectangle no longer has the size of their last placement, then rebuilds the queued roots. A
 * rebuild handles one axis at a time: inputs are gathered from the leaves up, then sizes and
 * positions are applied from the root down.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutGroup.h"

namespace Kiva {
namespace {

struct State {
    std::vector<Ref<RectTransform>> queue;
    std::vector<Ref<RectTransform>> next;  // marked while a rebuild ran
    std::vector<Ref<RectTransform>> running;
    // Transform::changeStamp() as of the end of the last RebuildQueued; while it is unchanged, the
    // scan over all enabled groups is skipped.
    std::uint64_t checkedStamp = 0;
    bool rebuilding = false;
};

State& S() {
    static State s;
    return s;
}

LayoutGroup* GroupOn(const Transform* t) {
    if (!t) return nullptr;
    for (const auto& c : t->GetSceneObject()->components())
        if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && g->IsEnabledInHierarchy()) return g;
    return nullptr;
}

void AddUniqueRef(std::vector<Ref<RectTransform>>& v, RectTransform* rt) {
    for (const auto& r : v)
        if (r.Get() == rt) return;
    v.emplace_back(rt);
}

void CalculateInputs(RectTransform* rt, int axis) {
    if (!rt->GetSceneObject()->IsActiveInHierarchy()) return;
    LayoutGroup* group = GroupOn(rt);
    if (!group) return;  // children of a plain rectangle do not size it
    // Children go first, so nested groups have their totals ready when this group computes its
    // own.
    for (Transform* k : rt->children())
        if (auto* krt = dynamic_cast<RectTransform*>(k)) CalculateInputs(krt, axis);
    group->CalculateLayoutInput(axis);
}

void Control(RectTransform* rt, int axis) {
    if (!rt->GetSceneObject()->IsActiveInHierarchy()) return;
    bool controlled = false;
    // Self controllers (fitters) size the rectangle before its group places the children.
    std::vector<ContentSizeFitter*> fitters;
    rt->GetSceneObject()->GetComponents(fitters);
    for (ContentSizeFitter* f : fitters)
        if (f->IsEnabledInHierarchy()) {
            f->SetLayout(axis);
            controlled = true;
        }
    if (LayoutGroup* g = GroupOn(rt)) {
        g->SetLayout(axis);
        controlled = true;
    }
    // The descent ends at a rectangle with neither an enabled fitter nor an enabled group.
    if (!controlled) return;
    for (Transform* k : rt->children())
        if (auto* krt = dynamic_cast<RectTransform*>(k)) Control(krt, axis);
}

void Rebuild(RectTransform* rt) {
    // Width is finished, placement included, before height inputs are gathered, so a height may
    // depend on the final width.
    for (int axis = 0; axis < 2; ++axis) {
        CalculateInputs(rt, axis);
        Control(rt, axis);
    }
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rt) {
    if (!rt) return;
    // The outermost chain of layout groups above is rebuilt as one.
    RectTransform* root = rt;
    // With rt inside group B, B inside group A and A inside a plain rectangle, the loop stops at
    // the plain one and root is A.
    for (auto* p = dynamic_cast<RectTransform*>(rt->parent()); p && GroupOn(p); p = dynamic_cast<RectTransform*>(p->parent())) root = p;
    AddUniqueRef(S().rebuilding ? S().next : S().queue, root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rt) {
    if (!rt) return;
    // The old value is restored so that a call made during a running rebuild does not clear the
    // flag early.
    const bool was = S().rebuilding;
    S().rebuilding = true;
    Rebuild(rt);
    S().rebuilding = was;
}

void LayoutRebuilder::RebuildQueued() {
    State& s = S();
    // A group whose rectangle changed size (screen, parent, anchors) lays out again.
    if (Transform::changeStamp() != s.checkedStamp) {
        for (LayoutGroup* g : LayoutGroup::allEnabled()) {
            const RectTransform* rt = g->rectTransform();
            if (rt && rt->rect().size() != g->lastLayoutSize()) MarkLayoutForRebuild(const_cast<RectTransform*>(rt));
        }
    }
    if (!s.queue.empty()) {
        s.rebuilding = true;
        // Marks made during the loop go to next, so running is not changed while it is iterated.
        // They become the queue for the following call.
        s.running.swap(s.queue);
        for (auto& r : s.running)
            if (RectTransform* rt = r.Get()) Rebuild(rt);
        s.running.clear();
        s.rebuilding = false;
        s.queue.swap(s.next);
    }
    s.checkedStamp = Transform::changeStamp();
}

bool LayoutRebuilder::isRebuilding() { return S().rebuilding; }

void LayoutRebuilder::Clear() {
    S().queue.clear();
    S().next.clear();
    S().running.clear();
    S().checkedStamp = 0;
}

}  // namespace Kiva
