// The game's boot scene and UI content: the root with its five layers, a
// view configuration row and a loadable view template for every panel name.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"

#include "engine/assets/AssetCatalogue.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Canvas.h"
#include "framework/assets/AAS.h"
#include "framework/assets/AssetReferences.h"
#include "framework/assets/LoadAASAsyncAgent.h"
#include "framework/ui/UIViewBase.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;
using Zu::Vantor::ComponentPool;

// The panel names the game opens (the table of panel names in the game core).
const char* const kPanelNames[] = {
    "LoadingPanel", "ToastPanel", "GlobalMaskPanel", "BattlePausePanel", "BattleSelectSkillPanel", "BattleUnlockSkillPanel",
    "BattleResultPanel", "BattleDetailsPanel", "BattleBackPackPanel", "BattleResetPanel", "MainPanel", "MainBottomPanel",
    "MainTopPanel", "SettingPanel", "GuidePanel", "UIGuidePanel", "UnitsPanel", "UnitDetailsPanel", "TalentPanel", "MapPanel",
    "PerkStatsPanel", "RewardPanel", "BattleTestPanel", "BattleTmpGen", "BattleRouteConfirmPanel", "BattleBottomPanel",
    "BattleTopPanel", "BattleWaveEndPanel", "BattleRevivePanel"};

// Loads the UI part of the real boot scene into a running engine and keeps the UIRoot found there.
// Registration and sorting layers come first, then the engine start, then the scene, then the
// asset agent.
class BootScene : public ::testing::Test {
protected:
    void SetUp() override {
        // Component types have to be known before the scene text that names them is loaded.
        Kiva::RegisterRenderComponents();
        Install();
        Zu::Vantor::AASystem::AssetReferences::Install();
        Zu::Vantor::AASystem::AAS::InstallStartHook();
        // The tests look up "UI" by name, and the layers in the scene are expected to sort on it.
        Kiva::SortingLayer::Configure({"Default", "UI"});
        // The boot scene's UI objects (the rest belongs to the game's start-up).
        std::ifstream in(std::filesystem::path(TAVO_SOURCE_DIR) / "content/Assets/Scenes/Boot.scene");
        // A missing or unreadable file makes the parser throw, which fails the test at this point.
        nlohmann::json scene = nlohmann::json::parse(in);
        nlohmann::json ui = {{"objects", nlohmann::json::array()}};
        // Copies the two UI objects into a scene description of their own, so the game's other
        // start-up objects are not created.
        for (const auto& o : scene["objects"])
            if (o["name"] == "UICamera" || o["name"] == "UIRoot") ui["objects"].push_back(o);
        // A renamed or removed object stops here with a clear count instead of failing later on a
        // null root.
        ASSERT_EQ(ui["objects"].size(), 2u);
        ASSERT_TRUE(Kiva::Engine::Start());
        // Starts after the engine, so the error count covers the scene load alone. The load can
        // return true and still have logged errors.
        LogCapture log;
        ASSERT_TRUE(Kiva::SceneFile::LoadTextInto(ui.dump(), "Boot.scene", Kiva::SceneManager::GetActiveScene().handle));
        ASSERT_EQ(log.Count(Kiva::LogType::Error), 0u) << log.Dump();
        root = UIRoot::Instance();
        ASSERT_NE(root, nullptr);
        // The root gets a pointer to a fixture member. TearDown shuts the engine down before that
        // member is destroyed.
        root->SetLoadAssetAsyncAgent(&agent);
    }
    void TearDown() override {
        // The engine goes first, so that its objects are gone before the assets they use are
        // released.
        Kiva::Engine::Shutdown();
        Zu::Vantor::AASystem::AssetReferences::ReleaseAll();
        Kiva::SortingLayer::Reset();
    }
    void Frames(int n) { Kiva::HeadlessRunner().RunFrames(n); }

    UIRoot* root = nullptr;
    Zu::Vantor::LoadAASAsyncAgent agent;
};

// Compares the layer names in order, so a layer in the wrong place fails as a missing one does.
TEST_F(BootScene, RootComesUpWithItsFiveLayersAndSettings) {
    std::vector<std::string> names;
    for (const auto& l : root->uiLayers()) names.push_back(l->GetFixName());
    EXPECT_EQ(names, (std::vector<std::string>{"Bottom", "Normal", "Top", "Tutorial", "Tip"}));
    EXPECT_EQ(root->initPhase(), 3);
    EXPECT_FALSE(root->m_DestroyOnLoad);
    EXPECT_TRUE(root->m_DestroyViewOnSceneExit);
    EXPECT_EQ(root->m_DefaultOpenLayerName, "Normal");
    EXPECT_FLOAT_EQ(root->m_DelayCloseTimeOut, 3.0f);
    EXPECT_EQ(root->m_ViewObjMaxCache, 8);
    ASSERT_NE(root->canvas(), nullptr);
    ASSERT_NE(root->uiCamera(), nullptr);
    ASSERT_NE(UICamera::Instance(), nullptr);
    // The camera is reachable through the root and through the UICamera singleton; both must lead
    // to the same one.
    EXPECT_EQ(UICamera::Instance()->camera_UI(), root->uiCamera());
    for (const auto& l : root->uiLayers()) {
        EXPECT_EQ(l->sortLayerID(), Kiva::SortingLayer::NameToID("UI")) << l->GetFixName();
        EXPECT_TRUE(l->overrideSorting());
    }
    // Windows are taken from a pool, which is found by its name and must hold the prefab of the
    // same name.
    ComponentPool* pool = root->GetComponentPool("UIWindow");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->prefabAsset->Name(), "UIWindow");
}

TEST_F(BootScene, EveryPanelNameHasARowAndAViewThatOpens) {
    for (const char* name : kPanelNames) {
        UIViewConfig* c = nullptr;
        // The row is handed back through c, and its layer name must exist in the root, or the
        // window would have no layer to open in.
        ASSERT_TRUE(root->TryGetUIViewConfig(name, c)) << name;
        EXPECT_TRUE(root->GetUILayer(c->LayerName) != nullptr) << name;
        ASSERT_NE(ZuQuib::GetOrOpenPanelUIWindow(name), nullptr) << name;
    }
    // Views load asynchronously. The windows are opened together first, and these frames let their
    // loads finish before any view is examined.
    Frames(3);
    for (const char* name : kPanelNames) {
        // Looks the window up without opening it, so a panel that closed itself during loading is
        // noticed.
        UIWindow* w = ZuQuib::GetPanelUIWindow(name);
        ASSERT_NE(w, nullptr) << name;
        ASSERT_NE(w->viewBehaviour(), nullptr) << name;
        EXPECT_NE(dynamic_cast<Tavo::Game::UIPanelViewBase*>(w->viewBehaviour()), nullptr) << name;
    }
}

// Follows one panel from opening through loading, showing and closing to a second opening that
// gets the same view object back.
TEST_F(BootScene, PanelOpensLoadedWithSortingAndIsReusedAfterClosing) {
    UIWindow* w = ZuQuib::GetOrOpenPanelUIWindow("MainPanel");
    ASSERT_NE(w, nullptr);
    int showed = 0;
    // Set after opening but before the view has loaded, so the first showing is counted.
    w->GetUserData("_", true)->OnShowed = [&showed] { ++showed; };
    EXPECT_EQ(w->GetUILayer()->GetFixName(), "Bottom");
    Frames(1);
    EXPECT_EQ(w->viewObject(), nullptr);  // loading
    Frames(2);
    ASSERT_NE(w->viewObject(), nullptr);
    EXPECT_EQ(showed, 1);
    auto* canvas = w->viewObject()->GetComponent<Kiva::Canvas>();
    ASSERT_NE(canvas, nullptr);
    // The first panel in Bottom sorts at 0, below the base of 2 that Normal has once both panels
    // are open.
    EXPECT_EQ(canvas->sortingOrder(), 0);
    EXPECT_EQ(canvas->sortingLayerID(), Kiva::SortingLayer::NameToID("UI"));
    EXPECT_EQ(canvas->worldCamera(), nullptr);  // nested under the root canvas, which owns the camera

    UIWindow* top = ZuQuib::GetOrOpenPanelUIWindow("MainTopPanel");
    EXPECT_EQ(top->GetUILayer()->GetFixName(), "Normal");
    EXPECT_EQ(root->GetUILayer("Normal")->sortOrderBase(), 2);

    // Held as a Ref so that the view can be recognised after the close, even if it had been
    // destroyed in between.
    Kiva::Ref<Kiva::SceneObject> view = w->viewObject();
    ZuQuib::ClosePanelUIWindow("MainPanel");
    Frames(1);
    UIWindow* again = ZuQuib::GetOrOpenPanelUIWindow("MainPanel");
    // One frame is enough this time: the cached view needs no load, whereas the first opening
    // still had no view after one frame.
    Frames(1);
    EXPECT_EQ(again->viewObject(), view.Get());
}

}  // namespace
}  // namespace Tavo::Testing
