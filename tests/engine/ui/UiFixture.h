#pragma once
// A headless engine with a 1080 x 1920 screen and helpers that build small
// UI trees in code.
#include <string>
#include <vector>

#include "engine/os/Screen.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "tests/common/EngineFixture.h"

namespace Tavo::Testing {

class UiFixture : public EngineFixture {
protected:

    static Kiva::Canvas* MakeCanvas(const char* name, int sortingOrder = 0, Kiva::Transform* parent = nullptr,
                                    bool raycaster = true) {
        Kiva::SceneObject* o = Kiva::SceneObject::Create(name, true);
        if (parent) o->GetTransform()->SetParent(parent, false);
        auto* c = o->AddComponent<Kiva::Canvas>();
        c->SetSortingOrder(sortingOrder);
        if (parent) c->SetOverrideSorting(sortingOrder != 0);
        if (raycaster) o->AddComponent<Kiva::GraphicRaycaster>();
        return c;
    }

    // A child rectangle: anchors, pivot, anchored position and size delta.
    static Kiva::RectTransform* MakeRect(const char* name, Kiva::Transform* parent, Kiva::Vector2 anchorMin,
                                         Kiva::Vector2 anchorMax, Kiva::Vector2 pivot, Kiva::Vector2 pos,
                                         Kiva::Vector2 sizeDelta) {
        Kiva::SceneObject* o = Kiva::SceneObject::Create(name, true);
        auto* rt = o->GetRectTransform();
        rt->SetParent(parent, false);
        rt->SetAnchorMin(anchorMin);
        rt->SetAnchorMax(anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(sizeDelta);
        rt->SetAnchoredPosition(pos);
        return rt;
    }

    // A centred rectangle of `size` at `pos` from the parent's centre, with an image.
    static Kiva::Image* MakeImage(const char* name, Kiva::Transform* parent, Kiva::Vector2 pos, Kiva::Vector2 size) {
        auto* rt = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        return rt->GetSceneObject()->AddComponent<Kiva::Image>();
    }

    // Names of the objects hit at a screen point, nearest first.
    static std::vector<std::string> HitNames(Kiva::Vector2 screenPoint);
};

}  // namespace Tavo::Testing
