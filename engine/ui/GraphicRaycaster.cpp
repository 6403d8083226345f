/*
 * Finds what lies under a screen point by testing the canvas's draw items, whose rectangles and
 * flags are stored in the draw lists, instead of walking the scene. The item references are
 * rebuilt together with those lists, so Raycast brings both up to date before reading either.
 * Enabling and disabling keep a shared list of raycasters in UIState, which allEnabled exposes.
 * Hits are appended in item order, and RaycastNearerFirst defines how they are ranked afterwards.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/render/Camera.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RaycastFilter.h"
#include "engine/ui/RectTransformUtility.h"
#include "internal/UIState.h"

namespace Kiva {
namespace {

// Edges count as inside, so a point on the border shared by two rectangles hits both.
bool Inside(Rect r, Vector2 p) { return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax(); }

}  // namespace

// Drawing order outranks distance: a hit with batch order 2 at distance 9 comes before one with
// batch order 1 at distance 3. The index settles remaining ties in favour of the hit found first.
bool RaycastNearerFirst(const RaycastResult& a, const RaycastResult& b) {
    if (a.batchOrder != b.batchOrder) return a.batchOrder > b.batchOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
}

Canvas* GraphicRaycaster::canvas() const { return GetSceneObject()->GetComponent<Canvas>(); }

Camera* GraphicRaycaster::eventCamera() const {
    const Canvas* c = canvas();
    return c ? c->effectiveCamera() : nullptr;
}

void GraphicRaycaster::Raycast(Vector2 screenPoint, std::vector<RaycastResult>& out) {
    // Has to run before items_ is looked at, because it may rebuild the references and the lists
    // they index.
    CanvasUpdate::EnsureDrawLists();
    if (!IsEnabledInHierarchy() || items_.empty()) return;
    const Camera* cam = eventCamera();
    const Canvas* lastBatch = nullptr;
    bool haveWorld = false;
    Vector3 world(0.0f);
    Vector2 canvasPoint(0.0f);
    int found = 0;
    for (const ItemRef& ref : items_) {
        const UIDrawList& dl = ref.batch->drawList();
        if (ref.index < 0 || ref.index >= static_cast<int>(dl.items.size())) continue;
        // Consecutive items of one batch share a single projection. If the point misses the
        // batch's plane, haveWorld stays false and all items of that run are skipped.
        if (ref.batch != lastBatch) {
            // The point on this batch's canvas plane.
            lastBatch = ref.batch;
            haveWorld = dl.rootCanvas &&
                        RectTransformUtility::ScreenPointToWorldPointInRectangle(dl.rootCanvas->rectTransform(), screenPoint, cam, world);
            if (haveWorld) canvasPoint = Vector2(dl.worldToCanvas * Vector4(world, 1.0f));
        }
        if (!haveWorld) continue;
        const UIDrawItem& it = dl.items[static_cast<std::size_t>(ref.index)];
        if (!it.raycastTarget || it.culled || !Inside(it.canvasRect, canvasPoint)) continue;
        if (it.clipValid && !Inside(it.clipRect, canvasPoint)) continue;
        if (it.maskValid && !Inside(it.maskRect, canvasPoint)) continue;
        // For a rotated item the canvas-space rectangle is not exact enough, so the world point is
        // taken back into the item's local space and tested against its own rectangle.
        if (it.rotated) {
            const Vector3 local = Vector3(glm::inverse(it.localToWorld) * Vector4(world, 1.0f));
            const RectTransform* rt = it.graphic->rectTransform();
            if (!rt || !Inside(rt->rect(), Vector2(local))) continue;
        }
        if (ignoreReversedGraphics_) {
            // The zero in w makes this a direction, so the item's position has no influence. An
            // item turned half way round its y axis faces (0, 0, -1); against a view of (0, 0, 1)
            // the dot product is -1 and it is skipped.
            const Vector3 forward = Vector3(it.localToWorld * Vector4(0.0f, 0.0f, 1.0f, 0.0f));
            const Vector3 view = cam ? cam->GetTransform()->rotation() * Vector3(0.0f, 0.0f, 1.0f) : Vector3(0.0f, 0.0f, 1.0f);
            if (glm::dot(forward, view) < 0.0f) continue;
        }
        bool accepted = true;
        // Filters form a linked chain of indices ended by a negative one; the walk stops at the
        // first refusal.
        for (int f = it.filterHead; f >= 0 && accepted; f = dl.filters[static_cast<std::size_t>(f)].next)
            accepted = dl.filters[static_cast<std::size_t>(f)].filter->IsRaycastLocationValid(screenPoint, cam);
        if (!accepted) continue;
        RaycastResult r;
        r.gameObject = it.graphic->GetSceneObject();
        r.graphic = it.graphic;
        r.module = this;
        r.screenPosition = screenPoint;
        r.worldPosition = world;
        // Without a camera every hit has distance 0, so distance cannot separate such hits.
        r.distance = cam ? glm::length(world - cam->GetTransform()->position()) : 0.0f;
        r.batchOrder = ref.batch->batchOrder();
        r.depth = it.depth;
        r.sortingLayer = ref.batch->sortingLayerID();
        r.sortingOrder = ref.batch->sortingOrder();
        r.index = found++;
        out.push_back(r);
    }
}

void GraphicRaycaster::OnEnable() {
    UIBehaviour::OnEnable();
    AddUnique(UIState::Get().raycasters, this);
    CanvasUpdate::MarkDrawListsDirty();
}

void GraphicRaycaster::OnDisable() {
    UIBehaviour::OnDisable();
    EraseValue(UIState::Get().raycasters, this);
    // The references hold plain canvas pointers, so they are not kept while disabled.
    items_.clear();
    CanvasUpdate::MarkDrawListsDirty();
}

const std::vector<GraphicRaycaster*>& GraphicRaycaster::allEnabled() { return UIState::Get().raycasters; }

}  // namespace Kiva
