/*
 * Runs the UI's layout pass and keeps the flat draw lists that drawing and raycasts read. Run
 * applies scalers, layout, graphic rebuilds and clipping in that order, and then EnsureDrawLists
 * rebuilds the lists if the UI stamp or the transform stamp has moved since the last build. The
 * Builder walks each root canvas depth first, handing inherited alpha, masks and raycast filters
 * down the tree, and gives a list of its own to each nested canvas that overrides sorting. The
 * finished batches are then sorted into draw order. All lists, queues and stamps live in the
 * single UIState.
 */
#include "engine/ui/CanvasUpdate.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RaycastFilter.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "internal/UIState.h"

namespace Kiva {
namespace {

// What a subtree inherits during the draw-list walk.
struct WalkState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Index of the nearest enclosing mask's item in the current draw list, or -1 for none.
    int maskParent = -1;
    // Intersection of the enclosing masks in root canvas space; it has meaning only while
    // maskValid is true.
    Rect maskRect;
    bool maskValid = false;
    // Index of the innermost filter in the list's `filters`, where each link names the next one
    // outwards; -1 ends the chain.
    int filterHead = -1;
    const Canvas* canvas = nullptr;
    GraphicRaycaster* raycaster = nullptr;
};

// Rectangles that do not meet give zero width or height, never a negative size: x ranges 0..10 and
// 20..30 give x0 = 20 and width max(0, 10 - 20) = 0.
Rect Intersect(Rect a, Rect b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Edges count, so rectangles that only touch still overlap and an item on the border of a mask is
// not culled.
bool Overlaps(Rect a, Rect b) {
    return a.xMin() <= b.xMax() && b.xMin() <= a.xMax() && a.yMin() <= b.yMax() && b.yMin() <= a.yMax();
}

// Scale acts first, then rotation, then translation, so a child's world matrix is its parent's
// world matrix times this one.
Matrix4x4 LocalMatrixOf(const Transform* t) {
    Matrix4x4 m = glm::translate(Matrix4x4(1.0f), t->localPosition());
    m *= glm::mat4_cast(t->localRotation());
    return glm::scale(m, t->localScale());
}

}  // namespace

class CanvasUpdate::Builder {
public:
    explicit Builder(UIState& s) : s_(s) {}
    static void BuildDrawLists();

    void BuildRoot(Canvas* root) {
        WalkState st;
        Build(root, root, st, root->GetTransform()->localToWorldMatrix());
    }

private:
    // One draw batch: `batch`'s subtree, minus nested batches.
    void Build(Canvas* batch, Canvas* root, WalkState st, const Matrix4x4& batchWorld) {
        UIDrawList& dl = batch->drawList_;
        dl.items.clear();
        dl.filters.clear();
        dl.rootCanvas = root;
        // Nested batches use the root's space as well, so item rectangles and an inherited mask
        // rectangle can be compared across batches.
        dl.canvasToWorld = root->GetTransform()->localToWorldMatrix();
        dl.worldToCanvas = glm::inverse(dl.canvasToWorld);
        // A provisional number in walk order; BuildDrawLists overwrites it after sorting.
        batch->batchOrder_ = static_cast<int>(s_.batches.size());
        s_.batches.push_back(batch);
        st.maskParent = -1;  // mask indices are per list
        st.filterHead = -1;
        Visit(batch->GetTransform(), batchWorld, st, dl, batch);
    }

    // Adds one object and then its children, parents first. `st` is taken by value, so what an
    // object changes reaches its own subtree but not its siblings.
    void Visit(Transform* t, const Matrix4x4& world, WalkState st, UIDrawList& dl, Canvas* batch) {
        SceneObject* o = t->GetSceneObject();
        if (!o->IsActiveInHierarchy()) return;
        Canvas* canvas = nullptr;
        Graphic* graphic = nullptr;
        Mask* mask = nullptr;
        GraphicRaycaster* raycaster = nullptr;
        bool groupReset = false;
        // The first pass only collects. The nested canvas and the group reset must be known before
        // any alpha or filter is applied, whatever the order of the components.
        for (const auto& c : o->components()) {
            Component* comp = c.get();
            if (auto* cv = dynamic_cast<Canvas*>(comp)) {
                if (cv->IsEnabledInHierarchy()) canvas = cv;
            } else if (auto* g = dynamic_cast<Graphic*>(comp)) {
                if (!graphic && g->IsEnabledInHierarchy()) graphic = g;
            } else if (auto* grp = dynamic_cast<CanvasGroup*>(comp)) {
                if (grp->IsEnabledInHierarchy() && grp->ignoreParentGroups()) groupReset = true;
            } else if (auto* rc = dynamic_cast<GraphicRaycaster*>(comp)) {
                raycaster = rc;  // enabled or not: a disabled one hides its canvas from pointers
            }
            if (auto* m = dynamic_cast<Mask*>(comp)) mask = m;
        }
        // A nested canvas with its own sorting leaves this list here, before its groups and
        // filters touch `st`. Build visits the same object again as the batch root and applies
        // them then, so they count once. The test against the batch's own transform stops that
        // second visit from starting another batch.
        if (canvas && t != batch->GetTransform()) {
            if (canvas->overrideSorting()) {
                WalkState inner = st;
                Build(canvas, dl.rootCanvas == nullptr ? canvas : const_cast<Canvas*>(dl.rootCanvas), inner, world);
                return;
            }
        }
        if (canvas) {
            // Pointers reach a canvas's graphics only through a raycaster on that canvas.
            st.canvas = canvas;
            st.raycaster = raycaster;
        }
        // The reset comes before the groups are multiplied in, so it drops what the ancestors gave
        // but keeps this object's own group values.
        if (groupReset) {
            st.alpha = 1.0f;
            st.interactable = true;
            st.blocksRaycasts = true;
        }
        for (const auto& c : o->components()) {
            Component* comp = c.get();
            if (auto* grp = dynamic_cast<CanvasGroup*>(comp); grp && grp->IsEnabledInHierarchy()) {
                // Alphas multiply down the tree: a group at 0.5 inside another at 0.5 gives 0.25.
                // The two flags can only be turned off by a nested group, unless it ignores its
                // parents.
                st.alpha *= grp->alpha();
                st.interactable = st.interactable && grp->interactable();
                st.blocksRaycasts = st.blocksRaycasts && grp->blocksRaycasts();
            }
            if (auto* f = dynamic_cast<RaycastFilter*>(comp)) {
                auto* b = dynamic_cast<Behaviour*>(comp);
                if (!b || b->IsEnabledInHierarchy()) {
                    // Each link points at the previous head, so chains share their outer part. If
                    // an ancestor's filter has index 0, one on this object becomes index 1 and
                    // links to 0, while a sibling still starts at 0. Filters go in before the
                    // graphic, so they cover the graphic on their own object too.
                    dl.filters.push_back(UIRaycastFilterLink{f, st.filterHead});
                    st.filterHead = static_cast<int>(dl.filters.size()) - 1;
                }
            }
        }

        if (graphic) {
            const RectTransform* rt = graphic->rectTransform();
            const Rect r = rt ? rt->rect() : Rect{};
            UIDrawItem it;
            it.graphic = graphic;
            it.canvas = st.canvas;
            it.localToWorld = world;
            const Vector2 lc[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
            // Starts inside out, so the first corner replaces both bounds.
            Vector2 lo(1e30f), hi(-1e30f);
            const Matrix4x4 toCanvas = dl.worldToCanvas * world;
            for (int k = 0; k < 4; ++k) {
                it.worldCorners[k] = Vector3(world * Vector4(lc[k], 0.0f, 1.0f));
                const Vector2 p = Vector2(toCanvas * Vector4(lc[k], 0.0f, 1.0f));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            // The axis-aligned box around the four transformed corners; for a turned graphic it is
            // larger than the graphic itself.
            it.canvasRect = Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
            // glm indexes by column, so these two terms say how far x and y mix. A half turn
            // leaves both near zero and does not set the flag.
            it.rotated = std::fabs(toCanvas[0][1]) > 1e-5f || std::fabs(toCanvas[1][0]) > 1e-5f;
            const Color tint = graphic->tintColor();
            const Color gc = graphic->color();
            it.groupAlpha = st.alpha;
            // Leaves out the graphic's own colour, which only `color` below includes.
            it.inheritedTint = Color{tint.r, tint.g, tint.b, tint.a * st.alpha};
            it.color = Color{gc.r * tint.r, gc.g * tint.g, gc.b * tint.b, gc.a * tint.a * st.alpha};
            if (graphic->maskable()) {
                it.clipValid = graphic->clipRectValid();
                it.clipRect = graphic->clipRect();
                it.maskValid = st.maskValid;
                it.maskRect = st.maskRect;
                it.maskParent = st.maskParent;
            }
            // A culled item is only flagged and still goes into the list, so depths and mask
            // indices stay in step with the item positions.
            it.culled = (it.clipValid && !Overlaps(it.clipRect, it.canvasRect)) ||
                        (it.maskValid && !Overlaps(it.maskRect, it.canvasRect));
            it.raycastTarget = graphic->raycastTarget() && st.blocksRaycasts;
            it.interactable = st.interactable;
            it.filterHead = st.filterHead;
            it.raycaster = st.raycaster;
            it.depth = static_cast<int>(dl.items.size());
            const bool isMask = mask && mask->IsEnabledInHierarchy();
            it.isMaskGraphic = isMask;
            it.showMaskGraphic = !isMask || mask->showMaskGraphic();
            dl.items.push_back(it);
            const int index = it.depth;
            graphic->drawBatch_ = batch;
            graphic->drawIndex_ = index;
            // Stored as batch and index because a pointer into `items` would break when the vector
            // grows.
            if (st.raycaster) st.raycaster->items_.push_back(GraphicRaycaster::ItemRef{batch, index});
            // Done after the graphic's own item is added, so a mask affects its descendants and
            // not itself. Nested masks narrow the rectangle step by step. A mask on an object
            // without an enabled graphic never gets here and masks nothing.
            if (isMask) {
                st.maskParent = index;
                st.maskRect = st.maskValid ? Intersect(st.maskRect, it.canvasRect) : it.canvasRect;
                st.maskValid = true;
            }
        }
        for (Transform* k : t->children()) Visit(k, world * LocalMatrixOf(k), st, dl, batch);
    }

    UIState& s_;
};

namespace {

// Lower ranks draw first: world space, then camera canvases, with overlays on top.
int ModeRank(RenderMode m) {
    switch (m) {
        case RenderMode::WorldSpace: return 0;
        case RenderMode::ScreenSpaceCamera: return 1;
        case RenderMode::ScreenSpaceOverlay: return 2;
    }
    return 2;
}

// Draw order of two batches (true when a draws before b).
bool DrawsBefore(const Canvas* a, const Canvas* b) {
    // The render mode, camera and plane distance come from the root canvas, while the sorting
    // layer and order come from the batch itself.
    const Canvas* ra = a->drawList().rootCanvas;
    const Canvas* rb = b->drawList().rootCanvas;
    const RenderMode ma = ra->effectiveRenderMode(), mb = rb->effectiveRenderMode();
    if (ModeRank(ma) != ModeRank(mb)) return ModeRank(ma) < ModeRank(mb);
    if (ma == RenderMode::ScreenSpaceCamera) {
        const Camera* ca = ra->worldCamera();
        const Camera* cb = rb->worldCamera();
        if (ca != cb && ca && cb && ca->depth() != cb->depth()) return ca->depth() < cb->depth();
    }
    // Overlay batches skip sorting layers and are ordered by sortingOrder alone.
    if (ma != RenderMode::ScreenSpaceOverlay) {
        const int la = SortingLayer::GetLayerValueFromID(a->sortingLayerID());
        const int lb = SortingLayer::GetLayerValueFromID(b->sortingLayerID());
        if (la != lb) return la < lb;
    }
    if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
    // The canvas farther from the camera draws first, so the nearer one covers it.
    if (ma == RenderMode::ScreenSpaceCamera && ra != rb && ra->planeDistance() != rb->planeDistance())
        return ra->planeDistance() > rb->planeDistance();
    return false;  // hierarchy (walk) order, kept by the stable sort
}

}  // namespace

void CanvasUpdate::Builder::BuildDrawLists() {
    UIState& s = UIState::Get();
    // The stamps are taken before the walk, so a change made while it runs leaves the lists out of
    // date and the next check rebuilds them.
    s.builtUiStamp = s.uiStamp;
    s.builtTransformStamp = Transform::changeStamp();
    ++s.rebuildCount;
    s.batches.clear();
    // Visit appends to these lists from several batches, so they are emptied once here and not per
    // batch.
    for (GraphicRaycaster* r : s.raycasters) r->items_.clear();
    Builder b(s);
    for (Canvas* c : s.canvases)
        if (c->isRootCanvas()) b.BuildRoot(c);
    std::stable_sort(s.batches.begin(), s.batches.end(), DrawsBefore);
    for (std::size_t i = 0; i < s.batches.size(); ++i) s.batches[i]->batchOrder_ = static_cast<int>(i);
}

UIState& UIState::Get() {
    static UIState s;
    return s;
}

void CanvasUpdate::MarkDrawListsDirty() { UIState::Get().Touch(); }

void CanvasUpdate::RefreshItemColor(Graphic* g) {
    Canvas* b = g->drawBatch_.Get();
    UIState& s = UIState::Get();
    // The cached batch and index can be relied on only while both stamps match the last build.
    const bool built = s.uiStamp == s.builtUiStamp && Transform::changeStamp() == s.builtTransformStamp;
    if (!b || !built || g->drawIndex_ < 0 || g->drawIndex_ >= static_cast<int>(b->drawList_.items.size()) ||
        b->drawList_.items[static_cast<std::size_t>(g->drawIndex_)].graphic != g) {
        MarkDrawListsDirty();
        return;
    }
    UIDrawItem& it = b->drawList_.items[static_cast<std::size_t>(g->drawIndex_)];
    const Color tint = g->tintColor();
    const Color gc = g->color();
    // groupAlpha was saved by the walk, so the inherited alpha is at hand without climbing the
    // tree.
    it.inheritedTint = Color{tint.r, tint.g, tint.b, tint.a * it.groupAlpha};
    it.color = Color{gc.r * tint.r, gc.g * tint.g, gc.b * tint.b, gc.a * tint.a * it.groupAlpha};
}

// The queued_ flag keeps a graphic in the queue at most once, however often it is marked in a
// frame.
void CanvasUpdate::QueueGraphicRebuild(Graphic* g) {
    if (!g || g->queued_) return;
    g->queued_ = true;
    UIState::Get().rebuildQueue.push_back(g);
}

// The queue holds raw pointers, so a graphic has to be taken out before it is destroyed.
void CanvasUpdate::DequeueGraphic(Graphic* g) {
    if (!g || !g->queued_) return;
    g->queued_ = false;
    EraseValue(UIState::Get().rebuildQueue, g);
}

void CanvasUpdate::MarkTextMeasurerChanged() {
    for (Text* t : UIState::Get().texts) t->OnTextMeasurerChanged();
}

void CanvasUpdate::EnsureDrawLists() {
    UIState& s = UIState::Get();
    if (s.uiStamp == s.builtUiStamp && Transform::changeStamp() == s.builtTransformStamp) return;
    Builder::BuildDrawLists();
}

std::uint64_t CanvasUpdate::drawListRebuildCount() { return UIState::Get().rebuildCount; }

void CanvasUpdate::Run() {
    UIState& s = UIState::Get();
    Graphic::UpdateCrossFades();
    // Scalers go first because the root rectangles depend on the scale, and layout in turn works
    // inside those rectangles.
    for (std::size_t i = 0; i < s.scalers.size(); ++i) s.scalers[i]->Apply();
    for (std::size_t i = 0; i < s.canvases.size(); ++i) s.canvases[i]->UpdateRootRect();

    LayoutRebuilder::RebuildQueued();

    // Index loop: a rebuild may queue more graphics.
    for (std::size_t i = 0; i < s.rebuildQueue.size(); ++i) {
        Graphic* g = s.rebuildQueue[i];
        // Cleared before Rebuild, so a graphic marked again during its own rebuild joins the end
        // of the queue and is handled in this same pass.
        g->queued_ = false;
        if (g->IsEnabledInHierarchy()) g->Rebuild();
    }
    s.rebuildQueue.clear();

    // Clipping must come before the draw lists, because the walk copies each graphic's clip
    // rectangle into its item.
    for (std::size_t i = 0; i < s.rectMasks.size(); ++i) s.rectMasks[i]->PerformClipping();
    EnsureDrawLists();
}

void CanvasUpdate::Reset() {
    UIState& s = UIState::Get();
    // A flag left set would make QueueGraphicRebuild ignore that graphic from then on.
    for (Graphic* g : s.rebuildQueue) g->queued_ = false;
    s = UIState{};
}

}  // namespace Kiva
