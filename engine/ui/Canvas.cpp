/*
 * Holds a canvas's render and sorting settings, answers which canvas above it governs them, and
 * fits a screen-space root to the screen or camera view. The setters return early when nothing
 * changes and otherwise mark the draw lists dirty, leaving the rebuild to a later update. The
 * hierarchy queries walk the parents afresh on each call instead of caching, so reparenting or
 * disabling a canvas needs no fix-up here. Enabled canvases sit in a list in the shared UI state,
 * which OnEnable and OnDisable maintain.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/os/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasUpdate.h"
#include "internal/UIState.h"

namespace Kiva {
namespace {

// A disabled canvas counts as absent, so the walks below pass over it and a canvas nested under it
// can become a root.
Canvas* EnabledCanvasOn(const Transform* t) {
    auto* c = t->GetSceneObject()->GetComponent<Canvas>();
    return (c && c->IsEnabledInHierarchy()) ? c : nullptr;
}

bool NearlyEqual(Vector3 a, Vector3 b) {
    const Vector3 d = a - b;
    return std::fabs(d.x) < 1e-4f && std::fabs(d.y) < 1e-4f && std::fabs(d.z) < 1e-4f;
}

}  // namespace

void Canvas::SetRenderMode(RenderMode mode) {
    if (renderMode_ == mode) return;
    renderMode_ = mode;
    CanvasUpdate::MarkDrawListsDirty();
}

Camera* Canvas::worldCamera() const { return worldCamera_.Get(); }

void Canvas::SetWorldCamera(Camera* camera) {
    if (worldCamera_.Get() == camera) return;
    worldCamera_ = camera;
    CanvasUpdate::MarkDrawListsDirty();
}

void Canvas::SetPlaneDistance(float distance) {
    if (planeDistance_ == distance) return;
    planeDistance_ = distance;
    CanvasUpdate::MarkDrawListsDirty();
}

void Canvas::SetOverrideSorting(bool on) {
    if (overrideSorting_ == on) return;
    overrideSorting_ = on;
    CanvasUpdate::MarkDrawListsDirty();
}

void Canvas::SetSortingLayerID(int id) {
    if (!SortingLayer::IsValid(id)) {
        Log::Error("Canvas: unknown sorting layer id " + std::to_string(id) + " on '" + Name() + "'", this);
        return;
    }
    if (sortingLayerID_ == id) return;
    sortingLayerID_ = id;
    CanvasUpdate::MarkDrawListsDirty();
}

std::string Canvas::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID_); }

void Canvas::SetSortingLayerName(std::string_view name) {
    const int id = SortingLayer::NameToID(name);
    if (id == SortingLayer::kInvalidID) {
        Log::Error("Canvas: unknown sorting layer '" + std::string(name) + "' on '" + Name() + "'", this);
        return;
    }
    // Goes through the id setter, which skips an unchanged layer and marks the draw lists dirty.
    SetSortingLayerID(id);
}

void Canvas::SetSortingOrder(int order) {
    if (sortingOrder_ == order) return;
    sortingOrder_ = order;
    CanvasUpdate::MarkDrawListsDirty();
}

void Canvas::SetScaleFactor(float factor) {
    // Written as a negated comparison so that NaN is refused too; infinity needs the separate
    // test. UpdateRootRect divides by this factor, so zero must never be stored.
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        Log::Error("Canvas: scale factor must be positive ('" + Name() + "')", this);
        return;
    }
    if (scaleFactor_ == factor) return;
    scaleFactor_ = factor;
    CanvasUpdate::MarkDrawListsDirty();
}

void Canvas::SetReferencePixelsPerUnit(float ppu) {
    if (!(ppu > 0.0f)) return;
    if (referencePixelsPerUnit_ == ppu) return;
    referencePixelsPerUnit_ = ppu;
    CanvasUpdate::MarkDrawListsDirty();
}

Canvas* Canvas::parentCanvas() const {
    for (const Transform* t = GetTransform()->parent(); t; t = t->parent())
        if (Canvas* c = EnabledCanvasOn(t)) return c;
    return nullptr;
}

bool Canvas::isRootCanvas() const { return parentCanvas() == nullptr; }

// Does not stop at the first match: each enabled canvas found higher up replaces the previous one,
// so the topmost is left at the end.
Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (const Transform* t = GetTransform()->parent(); t; t = t->parent())
        if (Canvas* c = EnabledCanvasOn(t)) root = c;
    return root;
}

// With root A, B below it overriding sorting and a plain C below B, C gets B. If B did not
// override, the walk would run out and return A, the last canvas seen.
Canvas* Canvas::sortCanvas() const {
    if (overrideSorting_) return const_cast<Canvas*>(this);
    Canvas* last = const_cast<Canvas*>(this);
    for (const Transform* t = GetTransform()->parent(); t; t = t->parent())
        if (Canvas* c = EnabledCanvasOn(t)) {
            if (c->overrideSorting_) return c;
            last = c;
        }
    return last;
}

// A camera canvas whose camera is unset or destroyed reports overlay, matching the fallback in
// UpdateRootRect.
RenderMode Canvas::effectiveRenderMode() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode_ == RenderMode::ScreenSpaceCamera && root->worldCamera() == nullptr)
        return RenderMode::ScreenSpaceOverlay;
    return root->renderMode_;
}

Camera* Canvas::effectiveCamera() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode_ == RenderMode::ScreenSpaceOverlay) return nullptr;
    Camera* cam = root->worldCamera();
    // Only world-space canvases fall back on the main camera. A camera canvas without one returns
    // null, as an overlay does.
    if (root->renderMode_ == RenderMode::WorldSpace && cam == nullptr) cam = Camera::main();
    return cam;
}

void Canvas::UpdateRootRect() {
    // Nested canvases and world-space ones keep the rectangle they were given.
    if (!isRootCanvas() || renderMode_ == RenderMode::WorldSpace) return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Camera* cam = renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera() : nullptr;

    Vector2 pixels;
    Vector3 position;
    // The identity rotation, w first; overlays keep it.
    Quaternion rotation(1.0f, 0.0f, 0.0f, 0.0f);
    float unitsPerPixel = 1.0f;
    if (cam) {
        const Rect pr = cam->pixelRect();
        pixels = Vector2(pr.width, pr.height);
        const Vector2 c = pr.center();
        position = cam->ScreenToWorld(Vector3(c.x, c.y, planeDistance_));
        // Measured across half the view, not one pixel: a one-pixel step far
        // from the world origin loses most of its single-precision digits.
        const float halfWidth = pr.width * 0.5f;
        const Vector3 right = cam->ScreenToWorld(Vector3(c.x + halfWidth, c.y, planeDistance_));
        // An empty view would divide by zero, so it counts as one unit per pixel.
        unitsPerPixel = halfWidth > 0.0f ? glm::length(right - position) / halfWidth : 1.0f;
        rotation = cam->GetTransform()->rotation();
    } else {
        pixels = Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        position = Vector3(pixels.x * 0.5f, pixels.y * 0.5f, 0.0f);
    }
    // Size and scale cancel out. On a 1920x1080 overlay with scale factor 2, the size is 960x540
    // and the scale 2, so the rectangle still covers 1920x1080 pixels. In camera mode at 0.01
    // units per pixel, the scale is 0.02.
    const float s = scaleFactor_ * unitsPerPixel;
    const Vector2 size = pixels / scaleFactor_;

    // Only write what differs, so an unchanged screen moves nothing.
    if (rt->anchorMin() != Vector2(0.5f) || rt->anchorMax() != Vector2(0.5f)) {
        // With both anchors at one point, the size delta set below is the full size.
        rt->SetAnchorMin(Vector2(0.5f));
        rt->SetAnchorMax(Vector2(0.5f));
    }
    if (rt->pivot() != Vector2(0.5f)) rt->SetPivot(Vector2(0.5f));
    if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
    if (!NearlyEqual(rt->localScale(), Vector3(s, s, s))) rt->SetLocalScale(Vector3(s, s, s));
    const Quaternion cur = rt->rotation();
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared; near 1 means no change.
    if (std::fabs(glm::dot(cur, rotation)) < 0.999999f) rt->SetRotation(rotation);
    if (!NearlyEqual(rt->position(), position)) rt->SetPosition(position);
}

void Canvas::OnEnable() {
    UIBehaviour::OnEnable();
    // The layer name read from a file is resolved at the first enable, then cleared so that
    // enabling again does not undo a layer set since. An unknown name logs an error and leaves the
    // current id.
    if (!fileSortingLayerName_.empty()) {
        SetSortingLayerName(fileSortingLayerName_);
        fileSortingLayerName_.clear();
    }
    AddUnique(UIState::Get().canvases, this);
    UpdateRootRect();
    CanvasUpdate::MarkDrawListsDirty();
    NotifyCanvasHierarchyChanged(GetTransform());
}

void Canvas::OnDisable() {
    UIBehaviour::OnDisable();
    EraseValue(UIState::Get().canvases, this);
    // Removed from the batch list at once, without waiting for the next layout phase, so
    // batchesInDrawOrder does not return a disabled canvas.
    EraseValue(UIState::Get().batches, this);
    drawList_.items.clear();
    drawList_.filters.clear();
    batchOrder_ = -1;
    CanvasUpdate::MarkDrawListsDirty();
    NotifyCanvasHierarchyChanged(GetTransform());
}

// A new parent can turn a root into a nested canvas or the reverse, which changes the batches.
void Canvas::OnTransformParentChanged() { CanvasUpdate::MarkDrawListsDirty(); }

const std::vector<Canvas*>& Canvas::allCanvases() { return UIState::Get().canvases; }
const std::vector<Canvas*>& Canvas::batchesInDrawOrder() { return UIState::Get().batches; }

}  // namespace Kiva
