// UIRoot: the safe-area and cutout debug overlays.
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "framework/ui/ScreenAreaDummies.h"
#include "framework/ui/UIRoot.h"

namespace Zu::Vantor::Quib {

namespace {

// The cached overlay, else the first one among the root's direct children.
template <class Dummy>
Dummy* FindOverlay(Kiva::Ref<Dummy>& cached, Kiva::Transform* root) {
    // Runs only while nothing is cached, so an overlay already placed directly under the root is
    // adopted and kept for later calls. Deeper descendants are not looked at.
    if (!cached && root) {
        for (int i = 0; i < root->childCount(); ++i) {
            if (Dummy* d = root->child(i)->GetSceneObject()->template GetComponent<Dummy>()) {
                cached = d;
                break;
            }
        }
    }
    return cached.Get();
}

// Switches the overlay on or off and creates it only when it is to be shown. Hiding an overlay
// that does not exist therefore does nothing, and a hidden one is kept inactive for reuse.
template <class Dummy>
void ShowOverlay(Kiva::Ref<Dummy>& cached, Kiva::Transform* root, bool value) {
    Dummy* dummy = FindOverlay(cached, root);
    if (!dummy && value) {
        dummy = Dummy::CreateDummy(root);
        cached = dummy;
    }
    if (dummy) dummy->GetSceneObject()->SetActive(value);
}

// Reads the overlay's own active flag, the one ShowOverlay sets. With no overlay found the answer
// is false, and none is created.
template <class Dummy>
bool IsOverlayShown(Kiva::Ref<Dummy>& cached, Kiva::Transform* root) {
    Dummy* dummy = FindOverlay(cached, root);
    return dummy && dummy->GetSceneObject()->IsActiveSelf();
}

}  // namespace

bool UIRoot::showSafeArea() { return IsOverlayShown(_safeAreaDummy, GetTransform()); }
void UIRoot::SetShowSafeArea(bool value) { ShowOverlay(_safeAreaDummy, GetTransform(), value); }
bool UIRoot::showCutOuts() { return IsOverlayShown(_cutoutDummy, GetTransform()); }
void UIRoot::SetShowCutOuts(bool value) { ShowOverlay(_cutoutDummy, GetTransform(), value); }

}  // namespace Zu::Vantor::Quib
