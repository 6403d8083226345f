/*
 * Works out the minimum, preferred and flexible sizes that layout groups read for a rectangle, and
 * asks for a rebuild when an override changes. The size queries scan the object's components
 * afresh through SizeOf, so no result is kept between calls. Setters and lifecycle hooks meet in
 * MarkDirty, which does nothing without a RectTransform.
 */
#include "engine/ui/LayoutElement.h"

#include <algorithm>

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"

namespace Kiva {

void LayoutElement::Set(float& field, float v) {
    // An unchanged value returns early, so setting the same size repeatedly requests no rebuild.
    if (field == v) return;
    field = v;
    MarkDirty();
}

void LayoutElement::SetIgnoreLayout(bool on) {
    if (ignoreLayout_ == on) return;
    ignoreLayout_ = on;
    MarkDirty();
}

void LayoutElement::MarkDirty() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void LayoutElement::OnEnable() {
    UIBehaviour::OnEnable();
    MarkDirty();
}

void LayoutElement::OnDisable() {
    MarkDirty();
    UIBehaviour::OnDisable();
}

void LayoutElement::OnTransformParentChanged() { MarkDirty(); }

namespace {

enum class Kind { Min, Preferred, Flexible };

float SizeOf(const RectTransform* rt, int axis, Kind kind) {
    if (!rt) return 0.0f;
    float content = kind == Kind::Min ? 0.0f : -1.0f;
    float element = -1.0f;
    for (const auto& c : rt->GetSceneObject()->components()) {
        const Component* comp = c.get();
        if (auto* le = dynamic_cast<const LayoutElement*>(comp)) {
            if (!le->IsEnabledInHierarchy()) continue;
            const float v = kind == Kind::Min ? le->minSize(axis) : kind == Kind::Preferred ? le->preferredSize(axis) : le->flexibleSize(axis);
            // A negative value means unset and must not hide the content's size. Among several
            // elements the largest wins: 50 and 80 give 80.
            if (v >= 0.0f) element = std::max(element, v);
        } else if (auto* g = dynamic_cast<const LayoutGroup*>(comp)) {
            if (!g->IsEnabledInHierarchy()) continue;
            const float v = kind == Kind::Min ? g->totalMinSize(axis) : kind == Kind::Preferred ? g->totalPreferredSize(axis) : g->totalFlexibleSize(axis);
            content = std::max(content, v);
        } else if (auto* gr = dynamic_cast<const Graphic*>(comp)) {
            // A graphic adds to the preferred size only, never to the minimum or flexible one.
            if (!gr->IsEnabledInHierarchy() || kind != Kind::Preferred) continue;
            const float v = axis == 0 ? gr->preferredWidth() : gr->preferredHeight();
            content = std::max(content, v);
        }
    }
    // An override wins even when it is smaller: 50 replaces a content size of 120, and 0 counts as
    // set. With neither present, the -1 ends up as 0.
    const float v = element >= 0.0f ? element : content;
    return std::max(v, 0.0f);
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rt, int axis) { return SizeOf(rt, axis, Kind::Min); }

float LayoutUtility::GetPreferredSize(const RectTransform* rt, int axis) {
    // A minimum of 100 lifts a preferred size of 60 to 100, so callers can interpolate from
    // minimum to preferred without shrinking.
    return std::max(GetMinSize(rt, axis), SizeOf(rt, axis, Kind::Preferred));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rt, int axis) { return SizeOf(rt, axis, Kind::Flexible); }

// One enabled element with the flag is enough; disabled ones are passed over. Unlike SizeOf, this
// needs a non-null rt.
bool LayoutUtility::IsIgnored(const RectTransform* rt) {
    std::vector<LayoutElement*> els;
    rt->GetSceneObject()->GetComponents(els);
    for (const LayoutElement* e : els)
        if (e->IsEnabledInHierarchy() && e->ignoreLayout()) return true;
    return false;
}

}  // namespace Kiva
