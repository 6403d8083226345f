/*
 * Compares canvases by a chain of keys, going on to the next key only while the current one ties.
 * CompareSortUILayer reduces layers to their canvases, CompareSortCanvas settles null and mixed
 * render modes, and one helper per mode compares the rest. Position in the hierarchy is the last
 * key of each helper.
 */
#include "framework/ui/QuibUtil.h"

#include "engine/render/Camera.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "framework/base/MathUtil.h"
#include "framework/base/TransformUtil.h"
#include "framework/ui/UILayer.h"

namespace Zu::Vantor::Quib {

// Climbs from canvas to canvas until one overrides sorting or none is left above. With C under B
// under A, where only B overrides, C gives B; if none overrides, C gives A.
Kiva::Canvas* CanvasExt::GetSortCanvas(Kiva::Canvas* canvas) {
    Kiva::Canvas* current = canvas;
    while (current && !current->overrideSorting()) {
        Kiva::Canvas* above = nullptr;
        // The loop also stops once a canvas is found, so objects without one are skipped and no
        // canvas in between is missed.
        for (Kiva::Transform* t = current->GetTransform()->parent(); t && !above; t = t->parent())
            above = t->GetSceneObject()->GetComponent<Kiva::Canvas>();
        if (!above) break;
        current = above;
    }
    return current;
}

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

int LayerValue(const Kiva::Canvas* c) { return Kiva::SortingLayer::GetLayerValueFromID(c->sortingLayerID()); }

int CompareHierarchy(const Kiva::Canvas* a, const Kiva::Canvas* b) { return Sign(TransformUtil::CompareHierarchy(a->GetTransform(), b->GetTransform())); }

// Sort canvases with orders 10 and 30 give -20, so the first draws earlier. Two canvases under the
// same sort canvas tie here and fall through to the hierarchy.
int CompareOverlay(Kiva::Canvas* a, Kiva::Canvas* b) {
    const int d = CanvasExt::GetSortCanvas(a)->sortingOrder() - CanvasExt::GetSortCanvas(b)->sortingOrder();
    if (d != 0) return d;
    return CompareHierarchy(a, b);
}

// Keys in order: camera depth, sorting layer, sorting order, z position, hierarchy. Two different
// cameras of equal depth do not decide anything, and the comparison goes on.
int CompareCamera(Kiva::Canvas* a, Kiva::Canvas* b) {
    Kiva::Camera* camA = a->worldCamera();
    Kiva::Camera* camB = b->worldCamera();
    if (camA != camB) {
        // A canvas without camera counts as depth 0.
        const int c = MathUtil::CompareFloat(camA ? camA->depth() : 0.0f, camB ? camB->depth() : 0.0f);
        if (c != 0) return c;
    }
    if (const int d = LayerValue(a) - LayerValue(b); d != 0) return d;
    Kiva::Canvas* sa = CanvasExt::GetSortCanvas(a);
    Kiva::Canvas* sb = CanvasExt::GetSortCanvas(b);
    // A shared sort canvas would tie on both order and z, so these keys are read only when the two
    // differ.
    if (sa != sb) {
        if (const int d = sa->sortingOrder() - sb->sortingOrder(); d != 0) return d;
        if (const int c = MathUtil::CompareFloat(sa->GetTransform()->position().z, sb->GetTransform()->position().z); c != 0) return c;
    }
    return CompareHierarchy(a, b);
}

int CompareWorld(Kiva::Canvas* a, Kiva::Canvas* b) {
    if (const int d = LayerValue(a) - LayerValue(b); d != 0) return d;
    Kiva::Canvas* sa = CanvasExt::GetSortCanvas(a);
    Kiva::Canvas* sb = CanvasExt::GetSortCanvas(b);
    if (const int d = sa->sortingOrder() - sb->sortingOrder(); d != 0) return d;
    // Without a main camera this key is skipped. Squared distances are enough, since only their
    // relative size matters.
    if (Kiva::Camera* main = Kiva::Camera::main()) {
        const Kiva::Vector3 eye = main->GetTransform()->position();
        const Kiva::Vector3 da = sa->GetTransform()->position() - eye;
        const Kiva::Vector3 db = sb->GetTransform()->position() - eye;
        if (const int c = MathUtil::CompareFloat(glm::dot(da, da), glm::dot(db, db)); c != 0) return c;
    }
    if (const int c = MathUtil::CompareFloat(sa->GetTransform()->position().z, sb->GetTransform()->position().z); c != 0) return c;
    return CompareHierarchy(a, b);
}

}  // namespace

int QuibUtil::CompareSortUILayer(UILayer* layer1, UILayer* layer2) {
    if (layer1 == layer2) return 0;
    // Missing layers sort first, in both argument orders alike.
    if (!layer1) return -1;
    if (!layer2) return 1;
    // A layer whose object has no canvas passes null here and so sorts like a missing canvas; two
    // such layers compare equal.
    return CompareSortCanvas(layer1->GetSceneObject()->GetComponent<Kiva::Canvas>(), layer2->GetSceneObject()->GetComponent<Kiva::Canvas>());
}

int QuibUtil::CompareSortCanvas(Kiva::Canvas* canvas1, Kiva::Canvas* canvas2) {
    if (canvas1 == canvas2) return 0;
    if (!canvas1) return -1;
    if (!canvas2) return 1;
    const int m1 = static_cast<int>(canvas1->renderMode());
    const int m2 = static_cast<int>(canvas2->renderMode());
    // The operands are swapped, so the mode with the larger enum value sorts first. This is what
    // puts world space ahead of camera and overlay canvases, so the result depends on the enum's
    // numbering.
    if (m1 != m2) return m2 - m1;
    switch (canvas1->renderMode()) {
        case Kiva::RenderMode::ScreenSpaceOverlay: return CompareOverlay(canvas1, canvas2);
        case Kiva::RenderMode::ScreenSpaceCamera: return CompareCamera(canvas1, canvas2);
        case Kiva::RenderMode::WorldSpace: return CompareWorld(canvas1, canvas2);
    }
    return 0;
}

}  // namespace Zu::Vantor::Quib
