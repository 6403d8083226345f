// Window and view pools: cache limits per key, the dropping of the least
// recently opened key's view pool, views loaded through the asset system,
// and the pooling of stray windows and views found under a layer.
#include "engine/assets/AssetCatalogue.h"
#include "framework/assets/AAS.h"
#include "framework/assets/LoadAASAsyncAgent.h"
#include "framework/base/KivaObjectPool.h"
#include "framework/ui/UIViewBase.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;
using Zu::Vantor::ComponentPool;
using Zu::Vantor::KivaObjectPool;

// Views load from tests/framework/ui/fixtures through the game's asset agent.
class LoadedViews : public QuibFixture {
protected:
    // The base SetUp builds the root, so the agent can only be handed over after it. The content
    // root and the start hook are set before it, so they are in place when the engine starts.
    void SetUp() override {
        Kiva::AssetCatalogue::SetContentRoot(std::filesystem::path(TAVO_SOURCE_DIR) / "tests/framework/ui/fixtures");
        Zu::Vantor::AASystem::AAS::InstallStartHook();
        QuibFixture::SetUp();
        root->SetLoadAssetAsyncAgent(&agent);
    }
    // The content root is static and would outlast this test, so it is put back once the engine is
    // down. Otherwise later tests in the same process would look for their assets among these
    // fixtures.
    void TearDown() override {
        QuibFixture::TearDown();
        Kiva::AssetCatalogue::SetContentRoot({});
    }
    // The root is given the address of this member, so it has to outlive the root. As part of the
    // fixture object it is destroyed only after TearDown has run.
    Zu::Vantor::LoadAASAsyncAgent agent;
};

TEST_F(LoadedViews, ViewIsLoadedThroughTheAssetSystemAndAttachedWhenTheLoadCompletes) {
    AddConfig("LoadedPanel", "Normal", 2, "UI/Panels/LoadedPanel");
    UIWindow* w = Open("LoadedPanel");
    Frames(1);  // the pump starts the load
    EXPECT_EQ(w->viewObject(), nullptr);
    // With false the lookup makes no pool, so a pool found here was made by opening the window and
    // not by the test.
    KivaObjectPool* pool = root->GetViewObjPool("LoadedPanel", false);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->loadAssetPath(), "UI/Panels/LoadedPanel");
    EXPECT_EQ(pool->maxCacheNumber(), 2);
    Frames(2);
    ASSERT_NE(w->viewBehaviour(), nullptr);
    EXPECT_EQ(w->viewBehaviour()->assetKey(), "LoadedPanel");
    EXPECT_EQ(PanelJournal().front(), "LoadedPanel.OnViewOpen");
}

TEST_F(LoadedViews, KeyThatCachesNothingDropsItsViewAndPoolAndLoadsAgain) {
    AddConfig("NoCachePanel", "Normal", 0, "UI/Panels/NoCachePanel");
    UIWindow* w = Open("NoCachePanel");
    Frames(3);
    // A Ref can still be asked whether its object is alive after the object is destroyed, which a
    // raw pointer cannot.
    Kiva::Ref<Kiva::SceneObject> view = w->viewObject();
    ASSERT_TRUE(view.IsAlive());
    root->CloseUIWindow(w);
    Frames(1);  // destroyed at the end of the closing frame; the pool goes with the recycling
    EXPECT_FALSE(view.IsAlive());
    EXPECT_EQ(root->GetKivaObjectPool("NoCachePanel"), nullptr);
    // The pool is gone, so this opening starts from nothing and is given the same three frames as
    // the first one.
    UIWindow* again = Open("NoCachePanel");
    Frames(3);
    EXPECT_NE(again->viewObject(), nullptr);
}

// A closed window of a key that caches nothing must not take the pool away
// from another window of that key still waiting for the load.
TEST_F(LoadedViews, PoolOfAKeyWithAnOpenWindowIsKeptForThatWindow) {
    AddConfig("NoCachePanel", "Normal", 0, "UI/Panels/NoCachePanel");
    // No frame runs between the two openings and the close, so the first window is closed before
    // the pump has started any load.
    UIWindow* first = Open("NoCachePanel");
    UIWindow* second = Open("NoCachePanel");
    root->CloseUIWindow(first);
    Frames(1);  // second starts the load; first is recycled
    EXPECT_NE(root->GetKivaObjectPool("NoCachePanel"), nullptr);
    Frames(3);
    EXPECT_NE(second->viewObject(), nullptr);
}

using ViewPools = QuibFixture;

TEST_F(ViewPools, CacheLimitComesFromTheConfigurationOrTheRootDefault) {
    AddConfig("Configured", "Normal");
    // The 2 is the default maxCache of AddConfig. "Plain" has no row and gets the root's own limit
    // of 8. The second argument decides whether a missing pool is made, which is why "Nothing"
    // yields null.
    EXPECT_EQ(root->GetViewObjPool("Configured", true)->maxCacheNumber(), 2);
    EXPECT_EQ(root->GetViewObjPool("Plain", true)->maxCacheNumber(), 8);
    EXPECT_EQ(root->GetViewObjPool("Plain", true)->GetSceneObject()->Name(), "Plain_pool");
    EXPECT_EQ(root->GetViewObjPool("Nothing", false), nullptr);
}

TEST_F(ViewPools, TwoClosedViewsAreCachedUpToTheLimit) {
    AddViewTemplate("MainPanel");
    // The key has no configuration row, so under the root default of 8 the three views would all
    // be kept. The limit has to be lowered for the third one to exceed it.
    root->GetViewObjPool("MainPanel", true)->SetMaxCacheNumber(2);
    UIWindow* a = Open("MainPanel");
    UIWindow* b = Open("MainPanel");
    UIWindow* c = Open("MainPanel");
    Frames(1);
    // The reference is taken while the window is still open. The windows close in the order a, b,
    // c, so the first two views fill the two places and the third is the one destroyed.
    Kiva::Ref<Kiva::SceneObject> third = c->viewObject();
    root->CloseUIWindow(a);
    root->CloseUIWindow(b);
    root->CloseUIWindow(c);
    Frames(1);
    EXPECT_EQ(root->GetViewObjPool("MainPanel", false)->countInactive(), 2);
    EXPECT_FALSE(third.IsAlive());
}

// One way of treating key K0 before and while other keys are opened. The four flags choose the
// steps of the test, and dropped is the expected outcome for K0's pool.
struct LruCase {
    const char* name;
    bool configured;
    bool presetTemplate;
    bool keepOpen;
    bool reopenLater;
    bool dropped;
};

class LruTrimming : public QuibFixture, public ::testing::WithParamInterface<LruCase> {};

// K0 to K999 make exactly 1000 keys, which fills the list. "New" is number 1001 and pushes out the
// least recently opened key, so the count is 1000 again in every case, also where the pool of K0
// survives.
TEST_P(LruTrimming, OldestKeyAfterAThousandOthers) {
    const LruCase& c = GetParam();
    if (c.configured) AddConfig("K0", "Normal", 2, "UI/K0");
    // Either branch gives K0 a pool before it is opened. The first pool holds a ready template,
    // while the second has none and depends on loading.
    if (c.presetTemplate)
        AddViewTemplate("K0");
    else
        root->GetViewObjPool("K0", true);
    UIWindow* k0 = Open("K0");
    if (!c.keepOpen) root->DoCloseUIWindow(k0, true);
    for (int i = 1; i < 1000; ++i) {
        root->DoCloseUIWindow(Open("K" + std::to_string(i)), true);
        // Opening K0 again halfway moves it behind K500 in age, so K1 is the oldest key when "New"
        // arrives.
        if (c.reopenLater && i == 500) root->DoCloseUIWindow(Open("K0"), true);
    }
    // K0 must still have its pool before the last opening. Without this check a pool lost too
    // early would pass for one dropped by the limit.
    ASSERT_NE(root->GetKivaObjectPool("K0"), nullptr);
    root->DoCloseUIWindow(Open("New"), true);
    EXPECT_EQ(root->GetKivaObjectPool("K0") == nullptr, c.dropped);
    EXPECT_EQ(root->viewObjPoolLRU()->Count(), 1000);
}

// The first case meets every condition for dropping: configured, no preset template, no open
// window, not reopened. Each of the others changes just one of these, and that alone keeps the
// pool.
INSTANTIATE_TEST_SUITE_P(Cases, LruTrimming,
                         ::testing::Values(LruCase{"ConfiguredLoadingPoolIsDropped", true, false, false, false, true},
                                           LruCase{"KeyWithoutConfigurationKeepsItsPool", false, false, false, false, false},
                                           LruCase{"PoolWithPresetTemplateIsKept", true, true, false, false, false},
                                           LruCase{"OpenWindowKeepsThePoolOfItsKey", true, false, true, false, false},
                                           LruCase{"ReopenedKeyIsNotTheOldest", true, false, false, true, false}),
                         [](const ::testing::TestParamInfo<LruCase>& info) { return std::string(info.param.name); });

class StrayInstances : public QuibFixture {
protected:
    // The stray objects must lie under the layer before the root wakes, so SetUp leaves root null
    // and each test makes its own.
    bool BuildRootInSetUp() const override { return false; }
};

TEST_F(StrayInstances, InactiveWindowAndViewUnderALayerBecomePoolTemplates) {
    // The scene as a file would hold it: built inactive, then woken at once.
    Kiva::SceneObject* go = Kiva::SceneObject::Create("UIRoot", true);
    go->SetActive(false);
    Kiva::SceneObject* layerGo = Kiva::SceneObject::Create("Normal", true);
    layerGo->GetTransform()->SetParent(go->GetTransform(), false);
    layerGo->AddComponent<UILayer>();
    Kiva::SceneObject* windowGo = Kiva::SceneObject::Create("PopupWindow (1)", true);
    windowGo->GetTransform()->SetParent(layerGo->GetTransform(), false);
    windowGo->AddComponent<UIWindow>();
    // The window and the view are switched off themselves, so they stay inactive when the root
    // object is activated at the end.
    windowGo->SetActive(false);
    Kiva::SceneObject* viewGo = Kiva::SceneObject::Create("Popup(Clone)", true);
    viewGo->GetTransform()->SetParent(windowGo->GetTransform(), false);
    viewGo->AddComponent<TestPanel>();
    viewGo->SetActive(false);
    root = go->AddComponent<UIRoot>();
    go->SetActive(true);

    // Pools are found under the object's name without its copy suffix: "PopupWindow (1)" becomes
    // "PopupWindow" and "Popup(Clone)" becomes "Popup".
    ComponentPool* windows = root->GetComponentPool("PopupWindow");
    ASSERT_NE(windows, nullptr);
    // The stray object itself serves as the template, not a copy of it, hence the comparison by
    // address.
    EXPECT_EQ(windows->prefabAsset.Get(), windowGo);
    EXPECT_EQ(windows->GetSceneObject()->Name(), "PopupWindowPool");
    KivaObjectPool* views = root->GetKivaObjectPool("Popup");
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(views->presetAsset(), viewGo);
    EXPECT_EQ(views->GetSceneObject()->Name(), "Popup_pool");
}

TEST_F(StrayInstances, WindowRecycledAfterItsPoolWasRemovedMakesANewPool) {
    BuildRoot();
    AddViewTemplate("MainPanel");
    UIWindow* w = Open("MainPanel");
    Frames(1);
    // The pool is taken away while its window is still open, so recycling the window finds no pool
    // to return to.
    EXPECT_TRUE(root->RemoveComponentPool("UIWindow"));
    root->CloseUIWindow(w);
    Frames(1);
    ComponentPool* pool = root->GetComponentPool("UIWindow");
    ASSERT_NE(pool, nullptr);
    // The new pool has no template of its own, so the returning window's object takes that role.
    EXPECT_EQ(pool->prefabAsset.Get(), w->GetSceneObject());
}

}  // namespace
}  // namespace Tavo::Testing
