/*
 * Works out a clip rectangle from nested masks and pushes it down to the graphics below.
 * PerformClipping compares two change stamps and, when either differs, passes ComputeClipRect's
 * result to ClipGraphics. Enabled masks are registered in a list shared through UIState, which
 * OnDisable uses to make the remaining masks clip again.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/Graphic.h"
#include "internal/UIState.h"

namespace Kiva {
namespace {

Rect Intersect(Rect a, Rect b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Disjoint inputs give zero size, not a negative one: x ranges 0..10 and 20..30 give x0 = 20,
    // x1 = 10 and width 0.
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

Rect RectMask2D::canvasRect() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return Rect{};
    const Canvas* c = nullptr;
    // Each match replaces the last, so the outermost enabled canvas wins; with none, the result
    // stays in world space.
    for (const Transform* t = GetTransform(); t; t = t->parent())
        if (auto* cc = t->GetSceneObject()->GetComponent<Canvas>(); cc && cc->IsEnabledInHierarchy()) c = cc;
    const Matrix4x4 toCanvas = c ? c->GetTransform()->worldToLocalMatrix() * rt->localToWorldMatrix() : rt->localToWorldMatrix();
    const Rect r = rt->rect();
    const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    Vector2 lo(1e30f), hi(-1e30f);
    // All four corners are needed because a rotated mask yields its axis-aligned bounding box: a
    // 100x100 square turned by 45 degrees gives about 141x141.
    for (const Vector2& p : corners) {
        const Vector4 q = toCanvas * Vector4(p, 0.0f, 1.0f);
        lo = glm::min(lo, Vector2(q));
        hi = glm::max(hi, Vector2(q));
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void RectMask2D::GetClippers(std::vector<RectMask2D*>& out) const {
    out.clear();
    for (const Transform* t = GetTransform(); t; t = t->parent())
        if (auto* m = t->GetSceneObject()->GetComponent<RectMask2D>(); m && m->IsEnabledInHierarchy()) out.push_back(m);
}

Rect RectMask2D::ComputeClipRect() const {
    Rect r = canvasRect();
    for (const Transform* t = GetTransform()->parent(); t; t = t->parent())
        if (auto* m = t->GetSceneObject()->GetComponent<RectMask2D>(); m && m->IsEnabledInHierarchy()) r = Intersect(r, m->canvasRect());
    return r;
}

void RectMask2D::ClipGraphics(Rect rect, bool valid) {
    std::vector<Transform*> stack{GetTransform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        SceneObject* o = t->GetSceneObject();
        // Skipping here also leaves out the children, which are pushed only at the end of the loop
        // body.
        if (!o->IsActiveInHierarchy()) continue;
        // A nested enabled mask keeps its whole subtree, its own object included. The starting
        // object is exempt from this test, otherwise nothing would be clipped.
        if (t != GetTransform())
            if (auto* m = o->GetComponent<RectMask2D>(); m && m->IsEnabledInHierarchy()) continue;  // its own clipper
        for (const auto& c : o->components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->maskable()) g->SetClipRect(rect, valid);
        for (Transform* k : t->children()) stack.push_back(k);
    }
}

void RectMask2D::PerformClipping() {
    const std::uint64_t ts = Transform::changeStamp(), us = UIState::Get().uiStamp;
    // Both stamps must match to skip the walk, since either a transform or a UI change can alter
    // the result.
    if (ts == lastStamp_ && us == lastUiStamp_) return;
    lastStamp_ = ts;
    lastUiStamp_ = us;
    ClipGraphics(ComputeClipRect(), true);
}

void RectMask2D::OnEnable() {
    UIBehaviour::OnEnable();
    AddUnique(UIState::Get().rectMasks, this);
    MarkClipDirty();
    CanvasUpdate::MarkDrawListsDirty();
}

void RectMask2D::OnDisable() {
    UIBehaviour::OnDisable();
    EraseValue(UIState::Get().rectMasks, this);
    // Releases the graphics from this mask's rectangle; enclosing masks then have to hand out
    // theirs again, hence the loop below.
    ClipGraphics(Rect{}, false);
    // Graphics below now belong to an enclosing mask, if any.
    for (RectMask2D* m : UIState::Get().rectMasks) m->MarkClipDirty();
    CanvasUpdate::MarkDrawListsDirty();
}

void RectMask2D::OnDestroy() {
    EraseValue(UIState::Get().rectMasks, this);
    UIBehaviour::OnDestroy();
}

void RectMask2D::OnTransformParentChanged() { MarkClipDirty(); }
void RectMask2D::OnCanvasHierarchyChanged() { MarkClipDirty(); }

const std::vector<RectMask2D*>& RectMask2D::allEnabled() { return UIState::Get().rectMasks; }

}  // namespace Kiva
