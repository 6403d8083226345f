/*
 * Registers the component and asset types of the window framework and makes sure its sorting layer
 * exists, so that scene and template files can refer to them by name. It also keeps the one
 * current UI camera: UICamera stores itself in a shared reference when it wakes, and Instance
 * reads it from there.
 */
#include "framework/ui/Quib.h"

#include "engine/render/SortingLayer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "framework/assets/AssetReferences.h"
#include "framework/base/ComponentPool.h"
#include "framework/ui/AnimationAgent.h"
#include "framework/ui/DefaultUIViewConfigTable.h"
#include "framework/ui/SortLayerUtil.h"
#include "framework/ui/UIButton.h"
#include "framework/ui/UIConfirmPanel.h"
#include "framework/ui/UIFitInScreenArea.h"
#include "framework/ui/UIFollowers.h"
#include "framework/ui/SortUnderUIWindow.h"
#include "framework/ui/PlaceRenderer.h"
#include "framework/ui/ScreenAreaDummies.h"
#include "framework/ui/SortGraphicRenderQueue.h"
#include "framework/ui/UIToastPanel.h"
#include "framework/ui/UILayer.h"
#include "framework/ui/UIMaskWithFollowerRT.h"
#include "framework/ui/UIMaskWithFollowerView.h"
#include "framework/ui/UIPanelViewBase.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/UIViewBase.h"
#include "framework/ui/UIWindow.h"

namespace Zu::Vantor::Quib {

namespace {
// A function-local static is built on first use, so Instance and Awake can share it without
// depending on the initialisation order of globals.
Kiva::Ref<UICamera>& CurrentUICamera() {
    static Kiva::Ref<UICamera> current;
    return current;
}
}  // namespace

void Install() {
    UIRoot::RegisterComponent();
    UILayer::RegisterComponent();
    UIWindow::RegisterComponent();
    UIViewBase::RegisterComponent();
    Tavo::Game::UIPanelView::RegisterComponent();
    AnimationAgent::RegisterComponent();
    UIButton::RegisterComponent();
    UICDButton::RegisterComponent();
    UIInputModule::RegisterComponent();
    NoDrawGraphic::RegisterComponent();
    UIToastItem::RegisterComponent();
    UIToastPanel::RegisterComponent();
    UIConfirmPanel::RegisterComponent();
    UIFitInScreenArea::RegisterComponent();
    UIFitInSafeArea::RegisterComponent();
    UIResolutionAdapter::RegisterComponent();
    RegisterUIFollowers();
    SortRendererOrder::RegisterComponent();
    SortCanvasOrder::RegisterComponent();
    SortRendererQueue::RegisterComponent();
    SortGraphicRenderQueue::RegisterComponent();
    PlaceRenderer::RegisterComponent();
    SafeAreaDummy::RegisterComponent();
    CutOutDummy::RegisterComponent();
    UIMaskWithFollowerRT::RegisterComponent();
    UIMaskWithFollowerView::RegisterComponent();
    // Registered without fields, because the camera reference is looked up in Awake rather than
    // read from a scene file.
    Kiva::ComponentRegistry::Register<UICamera>("UICamera");
    // Window pools are declared in the boot scene: a pool object with its template.
    Kiva::ComponentRegistry::Register<ComponentPool>("ComponentPool")
        .Field("poolName", &ComponentPool::poolName)
        .Field("prefabAsset", &ComponentPool::prefabAsset);
    DefaultUIViewConfigTable::RegisterAsset();
    SortLayerUtil::InstallStartHook();
    // The root's view configuration is an asset reference of the boot scene.
    AASystem::AssetReferences::Install();
    // The UI draws in its own sorting layer, added after the others when missing.
    if (!Kiva::SortingLayer::IsValid(Kiva::SortingLayer::NameToID(kUISortingLayer))) {
        // The existing names are passed on in their order with the UI layer last: {Default,
        // Effects} becomes {Default, Effects, UI}. When the layer is already valid this block is
        // skipped, so the name is not added twice.
        std::vector<std::string> names;
        for (const auto& l : Kiva::SortingLayer::layers()) names.push_back(l.name);
        names.emplace_back(kUISortingLayer);
        Kiva::SortingLayer::Configure(names);
    }
}

// Null until a UICamera has woken, and again once that component is destroyed, so callers must
// check the result.
UICamera* UICamera::Instance() { return CurrentUICamera().Get(); }

// The camera is looked up just once, on this same object, so it must already be there when the
// component wakes; otherwise camera_UI stays null. If several UICameras wake, the last one becomes
// the instance.
void UICamera::Awake() {
    _camera = GetSceneObject()->GetComponent<Kiva::Camera>();
    CurrentUICamera() = this;
}

}  // namespace Zu::Vantor::Quib
