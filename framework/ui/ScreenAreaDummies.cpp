/*
 * Draws labelled debug boxes for the screen, its safe area and its cutouts. The shared base
 * registers a GUI callback while the component is enabled, and each GUI pass then calls the
 * subclass's DrawOverlay with the current UIRoot. The creation functions build a stretched child
 * object first and add the component to it last.
 */
#include "framework/ui/ScreenAreaDummies.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/MathText.h"
#include "engine/os/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "framework/base/EditorGUIUtil.h"
#include "framework/ui/UIRoot.h"

namespace Zu::Vantor::Quib {

// Shared ---------------------------------------------------------------------------

Kiva::RectTransform* ScreenAreaDummy::rectXF() {
    if (!_rectXF) _rectXF = GetSceneObject()->GetRectTransform();
    return _rectXF.Get();
}

void ScreenAreaDummy::OnEnable() {
    // A non-zero id means a callback is already registered, so enabling twice does not draw the
    // overlay twice.
    if (_guiCallback != 0) return;
    // The GUI calls back through a handle: a dummy destroyed between frames
    // is skipped.
    Kiva::Ref<ScreenAreaDummy> self(this);
    _guiCallback = Kiva::ImmediateGui::AddGuiCallback([self] {
        if (!self) return;
        if (UIRoot* root = UIRoot::Instance()) self->DrawOverlay(*root);
    });
}

void ScreenAreaDummy::OnDisable() { RemoveGuiCallback(); }
void ScreenAreaDummy::OnDestroy() { RemoveGuiCallback(); }

// Reached from both OnDisable and OnDestroy. The first call sets the id back to 0, which makes a
// second one harmless.
void ScreenAreaDummy::RemoveGuiCallback() {
    if (_guiCallback == 0) return;
    Kiva::ImmediateGui::RemoveGuiCallback(_guiCallback);
    _guiCallback = 0;
}

Kiva::RectTransform* ScreenAreaDummy::CreateStretched(Kiva::Transform* root, const char* name) {
    if (!root) {
        Kiva::Log::Error(Kiva::FormatIndexed("{0}.CreateDummy: the root is missing", name));
        return nullptr;
    }
    Kiva::SceneObject* go = Kiva::SceneObject::Create(name, true);
    Kiva::RectTransform* rt = go->GetRectTransform();
    rt->SetParent(root, false);
    // Anchors from corner to corner with zero offsets make the rectangle match its parent and
    // follow its size.
    rt->SetAnchorMin({0.0f, 0.0f});
    rt->SetAnchorMax({1.0f, 1.0f});
    rt->SetOffsetMin({0.0f, 0.0f});
    rt->SetOffsetMax({0.0f, 0.0f});
    return rt;
}

// The top edge in screen space becomes the GUI y. On a screen 1000 high, a rectangle with y 100
// and height 200 has its top at 300, so its GUI y is 700.
Kiva::Rect ScreenAreaDummy::ToGuiRect(const Kiva::Rect& r, float screenHeight) {
    return Kiva::Rect{r.x, screenHeight - (r.y + r.height), r.width, r.height};
}

// Safe area --------------------------------------------------------------------------

void SafeAreaDummy::RegisterComponent() { Kiva::ComponentRegistry::Register<SafeAreaDummy>("SafeAreaDummy"); }

SafeAreaDummy* SafeAreaDummy::CreateDummy(Kiva::Transform* root) {
    Kiva::RectTransform* rt = CreateStretched(root, kObjectName);
    if (!rt) return nullptr;
    auto* parent = dynamic_cast<const Kiva::RectTransform*>(root);
    // A root without a UI rectangle gives height 0, so the insets vanish and the dummy stays fully
    // stretched.
    const float h = parent ? parent->rect().height : 0.0f;
    // A square screen counts as portrait.
    if (Kiva::Screen::height() >= Kiva::Screen::width()) {
        // The top offset is negative because it is measured from the upper anchor. Floor and ceil
        // both round the inset down: height 1334 gives 26.68 and -66.7, stored as 26 and -66.
        rt->SetOffsetMin({0.0f, std::floor(kPortraitBottomInset * h)});
        rt->SetOffsetMax({0.0f, std::ceil(-kPortraitTopInset * h)});
    } else {
        // The side insets are also taken from the height, not the width: height 750 gives 37 on
        // the left and -37 on the right.
        rt->SetOffsetMin({std::floor(kLandscapeSideInset * h), 0.0f});
        rt->SetOffsetMax({std::ceil(-kLandscapeSideInset * h), 0.0f});
    }
    return rt->GetSceneObject()->AddComponent<SafeAreaDummy>();
}

void SafeAreaDummy::DrawOverlay(UIRoot& root) {
    const Kiva::Vector2 screenSize = root.screenSize();
    const Kiva::GuiContent screen("Screen Size: " + Kiva::ToString(screenSize));
    // This box starts at 0 and spans the full height, so flipping y would not change it. It is
    // drawn first so that the safe area lies on top.
    EditorGUIUtil::DrawBox(Kiva::Rect{0.0f, 0.0f, screenSize.x, screenSize.y}, kScreenColor, &screen);
    const Kiva::Rect safe = root.safeArea();
    const Kiva::GuiContent label("Safe Area: " + Kiva::ToString(safe));
    // Only the box is converted; the label keeps the safe area's own values with y upwards.
    EditorGUIUtil::DrawBox(ToGuiRect(safe, screenSize.y), kSafeAreaColor, &label);
}

// Cutouts ----------------------------------------------------------------------------

void CutOutDummy::RegisterComponent() { Kiva::ComponentRegistry::Register<CutOutDummy>("CutOutDummy"); }

CutOutDummy* CutOutDummy::CreateDummy(Kiva::Transform* root) {
    Kiva::RectTransform* rt = CreateStretched(root, kObjectName);
    return rt ? rt->GetSceneObject()->AddComponent<CutOutDummy>() : nullptr;
}

void CutOutDummy::DrawOverlay(UIRoot& root) {
    const float screenHeight = root.screenSize().y;
    // A copy: the list belongs to the engine's screen.
    const std::vector<Kiva::Rect> cutouts = root.cutouts();
    // Labels count from 0, and a screen without cutouts draws nothing.
    for (std::size_t i = 0; i < cutouts.size(); ++i) {
        const Kiva::GuiContent label(Kiva::FormatIndexed("CutOut{0}: {1}", i, Kiva::ToString(cutouts[i])));
        EditorGUIUtil::DrawBox(ToGuiRect(cutouts[i], screenHeight), kCutoutColor, &label);
    }
}

}  // namespace Zu::Vantor::Quib
