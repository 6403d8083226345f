/*
 * Applies a layer's camera, sorting and depth settings to its canvas, and returns idle windows and
 * views beneath it to the root's pools. The setters store a value first and then push it to the
 * canvas if there is one, so a value set before a canvas exists waits in its field. Init later
 * pushes the stored values in one go, after resolving the sorting layer's name and running the
 * base initialization.
 */
#include "framework/ui/UILayer.h"

#include "engine/core/Format.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "framework/base/TransformExt.h"
#include "framework/ui/SortLayerUtil.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/UIViewBase.h"
#include "framework/ui/UIWindow.h"
#include "framework/ui/UIWindowContainer.h"
#include "internal/UIToolkit.h"

namespace Zu::Vantor::Quib {

void UILayer::RegisterComponent() {
    Kiva::ComponentRegistry::Register<UILayer>("UILayer")
        .Field("_uiCamera", &UILayer::_uiCamera)
        .Field("_overrideSorting", &UILayer::_overrideSorting)
        .Field("_sortLayerID", &UILayer::_sortLayerID)
        .Field("_planeDistance", &UILayer::_planeDistance)
        .Field("_sortLayerName", &UILayer::_sortLayerName)
        .Field<int>("_sortOrderBase", &UILayer::_sortOrderBase);
}

std::string UILayer::GetFixName() const { return Name(); }

Kiva::Camera* UILayer::uiCamera() {
    // A live camera is kept as a cache; once it is destroyed, the lookup below runs again.
    if (_uiCamera.IsAlive()) return _uiCamera.Get();
    Kiva::Canvas* c = canvas();
    // A root canvas supplies its own world camera, while a nested canvas, or a layer without one,
    // borrows the UI root's.
    if (c && IsRootCanvas(c)) {
        _uiCamera = Toolkit::WorldCamera(c);
    } else if (UIRoot* root = uiRoot()) {
        if (Kiva::Camera* rc = root->uiCamera()) _uiCamera = rc;
    }
    return _uiCamera.Get();
}

void UILayer::SetUICamera(Kiva::Camera* camera) {
    _uiCamera = camera;
    if (Kiva::Canvas* c = canvas()) Toolkit::SetWorldCamera(c, camera);
}

void UILayer::SetOverrideSorting(bool value) {
    _overrideSorting = value;
    if (Kiva::Canvas* c = canvas()) Toolkit::SetOverrideSorting(c, value);
}

void UILayer::SetSortLayerID(int id) {
    _sortLayerID = id;
    onSortLayerIDChanged(id);
}

// Derived from the current ID. The _sortLayerName field is only an input to Init, and
// SetSortLayerName does not update it.
std::string UILayer::sortLayerName() const { return Kiva::SortingLayer::IDToName(_sortLayerID); }

void UILayer::SetSortLayerName(const std::string& name) {
    int id = 0;
    // An unknown name leaves the present sorting layer untouched.
    if (!SortLayerUtil::ConvertNameToID(name, id)) return;
    _sortLayerID = id;
    onSortLayerIDChanged(id);
}

void UILayer::SetPlaneDistance(float value) {
    _planeDistance = value;
    onPlaneDistanceChanged(value);
}

void UILayer::onSortLayerIDChanged(int id) {
    if (Kiva::Canvas* c = canvas()) Toolkit::SetSortingLayerID(c, id);
}

// Without a root canvas a camera-mode layer canvas moves its plane; otherwise
// the layer's transform moves in depth.
void UILayer::onPlaneDistanceChanged(float value) {
    UIRoot* root = uiRoot();
    Kiva::Canvas* c = canvas();
    if (!(root && root->canvas()) && c && Toolkit::IsScreenSpaceCamera(c)) {
        Toolkit::SetPlaneDistance(c, value);
        return;
    }
    // Only the depth changes; x and y keep their values.
    if (Kiva::Transform* xf = XF()) {
        Kiva::Vector3 p = xf->localPosition();
        p.z = value;
        xf->SetLocalPosition(p);
    }
}

void UILayer::Init() {
    // A repeated call once initialization has begun does nothing, so it cannot overwrite later
    // canvas changes with the stored values.
    if (_initPhase != 0) return;
    _uiLayer = this;
    // A name that resolves wins over _sortLayerID, including an ID set before Init; an empty or
    // unknown name leaves the ID in force.
    if (int id = 0; !_sortLayerName.empty() && SortLayerUtil::ConvertNameToID(_sortLayerName, id)) _sortLayerID = id;
    UIBranchNode::Init();
    if (Kiva::Canvas* c = canvas()) {
        Toolkit::SetWorldCamera(c, _uiCamera.Get());
        Toolkit::SetOverrideSorting(c, _overrideSorting);
        Toolkit::SetSortingLayerID(c, _sortLayerID);
        Toolkit::SetSortingOrder(c, _sortOrderBase);
    }
    // Kept outside the canvas check because a layer without a canvas still takes its depth through
    // its transform.
    onPlaneDistanceChanged(_planeDistance);
}

// Pools the inactive windows and views placed under the layer in the scene;
// active ones are left to their own start handling.
void UILayer::RecycleChildrenInstances() {
    UIRoot* root = uiRoot();
    if (!root) return;
    Kiva::Transform* xf = XF();
    if (!xf) return;
    // The children are copied first, since recycling may take objects out from under the layer
    // while its child list is being walked. The references also let the loop skip an object that
    // has been destroyed meanwhile.
    std::vector<Kiva::Ref<Kiva::SceneObject>> children;
    for (Kiva::Transform* c : xf->children()) children.emplace_back(c->GetSceneObject());
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Kiva::SceneObject* go = it->Get();
        if (!go) continue;
        if (auto* window = go->GetComponent<UIWindow>()) {
            if (go->IsActiveSelf()) continue;
            // The view directly under an idle window is pooled separately and before its window,
            // so each can be reused without the other.
            if (auto* view = TransformExt::GetComponentOfDirectChildren<UIViewBase>(go->GetTransform()))
                root->RecycleUIViewInstanceToPool(view);
            root->RecycleUIWindowInstanceToPool(window);
        } else if (auto* view = go->GetComponent<UIViewBase>()) {
            if (!go->IsActiveSelf()) root->RecycleUIViewInstanceToPool(view);
        }
    }
}

// A layer without a hierarchy path prints empty parentheses.
std::string UILayer::ToString() {
    return Kiva::FormatIndexed("[{0}]{1}({2})", TypeName(), GetFixName(), TransformExt::GetPathInHierarchy(XF()).value_or(""));
}

}  // namespace Zu::Vantor::Quib
