// The window manager's main road: opening by key, the view attached a frame
// later with its hooks in order, queued view calls, closing and recycling,
// screen-size tracking and the adoption of views placed in a scene.
#include <algorithm>

#include "engine/os/Screen.h"
#include "engine/assets/DataAsset.h"
#include "framework/ui/UIViewBase.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;
using Zu::Vantor::ComponentPool;
using ::testing::ElementsAre;

using WindowManager = QuibFixture;

TEST_F(WindowManager, OpenedWindowIsIndexedAtOnceAndGetsItsViewOnTheNextFrame) {
    AddViewTemplate("MainPanel");
    UIWindow* w = Open("MainPanel");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowIndex(), 0);
    EXPECT_EQ(root->GetOpenedWindow(w->internalID()), w);
    // Between Open and the next frame the window has an index and an id but no view. Callers use
    // this gap to set user data actions or queue view methods before the hooks run.
    EXPECT_EQ(w->viewObject(), nullptr);
    EXPECT_TRUE(PanelJournal().empty());

    Frames(1);
    ASSERT_NE(w->viewBehaviour(), nullptr);
    EXPECT_EQ(w->viewBehaviour()->uiWindow(), w);
    EXPECT_EQ(w->viewObject()->GetTransform()->parent(), w->GetTransform());
    EXPECT_THAT(PanelJournal(), ElementsAre("MainPanel.OnViewOpen", "MainPanel.Visible"));
}

TEST_F(WindowManager, FirstOpeningWithoutPoolMakesTheDefaultWindowPool) {
    AddViewTemplate("MainPanel");
    UIWindow* w = Open("MainPanel");
    ASSERT_NE(w, nullptr);
    // The pool is found under the window template's name, while its scene object has "Pool" added
    // to that name: UIWindow gives UIWindowPool.
    ComponentPool* pool = root->GetComponentPool("UIWindow");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetSceneObject()->Name(), "UIWindowPool");
    EXPECT_EQ(pool->GetTransform()->parent(), root->GetTransform());
    ASSERT_NE(pool->prefabAsset.Get(), nullptr);
    EXPECT_EQ(pool->prefabAsset->Name(), "UIWindow");
    EXPECT_EQ(w->windowTemplate(), "UIWindow");
    // Later openings take their windows from the same pool.
    Open("MainPanel");
    EXPECT_EQ(root->m_ComponentPools.size(), 1u);
}

TEST_F(WindowManager, TwoWindowsOfOneKeyEachGetTheirOwnView) {
    AddViewTemplate("MainPanel");
    UIWindow* a = Open("MainPanel");
    UIWindow* b = Open("MainPanel");
    Frames(1);
    ASSERT_NE(a->viewObject(), nullptr);
    ASSERT_NE(b->viewObject(), nullptr);
    EXPECT_NE(a->viewObject(), b->viewObject());
    // Ids grow in the order of opening, also between windows of the same key, so they tell the two
    // apart where the key cannot.
    EXPECT_LT(a->internalID(), b->internalID());
}

TEST_F(WindowManager, ClosingRunsTheCloseHooksAndRecyclesTheWindowOnALaterFrame) {
    AddViewTemplate("MainPanel");
    UIWindow* w = Open("MainPanel");
    Frames(1);
    // Held apart from the window, whose viewObject() is null after closing, so that the test can
    // still follow the view into its pool and out again.
    Kiva::Ref<Kiva::SceneObject> view = w->viewObject();
    PanelJournal().clear();

    // Closing has two stages. Within this call the hooks run, the window leaves the index and the
    // view returns to its pool. The window itself only joins the recycle queue and is reset on a
    // later frame.
    root->CloseUIWindow(w);
    EXPECT_THAT(PanelJournal(), ElementsAre("MainPanel.Hidden", "MainPanel.OnViewClose"));
    EXPECT_EQ(root->GetOpenedWindow(w->internalID()), nullptr);
    EXPECT_EQ(w->windowIndex(), UIWindow::InvalidWindowIndex);
    EXPECT_EQ(w->viewObject(), nullptr);
    // The view went back to its pool, inactive.
    ASSERT_TRUE(view.IsAlive());
    EXPECT_FALSE(view->IsActiveSelf());
    EXPECT_EQ(view->GetTransform()->parent(), root->GetViewObjPool("MainPanel", false)->GetTransform());
    EXPECT_EQ(root->recycleWaitingCount(), 1);

    // The pump empties the queue: the window loses its id and init phase and moves under the
    // window pool. Until then it still hangs outside the pool and cannot be handed out again.
    Frames(1);
    EXPECT_EQ(root->recycleWaitingCount(), 0);
    EXPECT_EQ(w->initPhase(), 0);
    EXPECT_EQ(w->internalID(), 0);
    EXPECT_EQ(w->GetTransform()->parent(), root->GetComponentPool("UIWindow")->GetTransform());

    // Reopening reuses both the pooled window and the pooled view.
    UIWindow* again = Open("MainPanel");
    // The same object comes back for a new opening, so a UIWindow pointer kept past a close may
    // refer to a different opening.
    EXPECT_EQ(again, w);
    Frames(1);
    EXPECT_EQ(again->viewObject(), view.Get());
}

TEST_F(WindowManager, ReopenedWindowGetsANewLargerInternalId) {
    AddViewTemplate("MainPanel");
    UIWindow* w = Open("MainPanel");
    // Copied now because recycling sets the window's id back to 0. The pointer is the same for
    // both openings, so the id is what tells a stale reference from the current one.
    const int first = w->internalID();
    Frames(1);
    root->DoCloseUIWindow(w, true);
    Frames(1);
    UIWindow* again = Open("MainPanel");
    EXPECT_EQ(again, w);
    EXPECT_GT(again->internalID(), first);
}

TEST_F(WindowManager, ClosingInTheFrameOfOpeningAttachesNoViewAndCallsNoHook) {
    AddViewTemplate("MainPanel");
    UIWindow* w = Open("MainPanel");
    // The view would be attached on the next frame. Closing first has to call that off, or a view
    // would land in a window on its way to the pool and run its hooks there.
    root->CloseUIWindow(w);
    Frames(2);
    EXPECT_TRUE(PanelJournal().empty());
    EXPECT_EQ(w->viewObject(), nullptr);
    EXPECT_EQ(w->initPhase(), 0);  // recycled
}

TEST_F(WindowManager, PanelBaseRunsTheUserDataActions) {
    AddViewTemplate("MainPanel");
    UIWindow* w = Open("MainPanel");
    int showed = 0, hidden = 0;
    // Set before the first frame, in time for the view's first showing. The record under the key
    // "_" is the one whose actions the panel runs.
    UIWindowUserData* d = w->GetUserData("_", true);
    d->OnShowed = [&] { ++showed; };
    d->OnHideed = [&] { ++hidden; };
    Frames(1);
    EXPECT_EQ(showed, 1);
    // Runs the hide action while the counters captured by reference are still in scope.
    root->CloseUIWindow(w);
    EXPECT_EQ(hidden, 1);
}

TEST_F(WindowManager, QueuedViewMethodsRunOnceTheViewIsAttached) {
    AddViewTemplate("MainPanel");
    UIWindow* w = Open("MainPanel");
    w->InvokeViewMethodAfterOpen("Refresh");
    // Equal names are not merged: two requests give two calls. They run after OnViewOpen and the
    // first Visible, in the frame that attaches the view, and are then gone from the queue.
    w->InvokeViewMethodAfterOpen("Refresh");
    EXPECT_TRUE(w->IsInvokingViewMethodAfterOpen("Refresh"));
    Frames(1);
    EXPECT_THAT(PanelJournal(), ElementsAre("MainPanel.OnViewOpen", "MainPanel.Visible", "MainPanel.Refresh", "MainPanel.Refresh"));
    EXPECT_FALSE(w->IsInvokingViewMethodAfterOpen("Refresh"));
}

TEST_F(WindowManager, CancelledViewMethodDoesNotRun) {
    AddViewTemplate("MainPanel");
    UIWindow* w = Open("MainPanel");
    w->InvokeViewMethodAfterOpen("Refresh");
    // Cancelled before the view exists. The window opens as usual, and just the queued call is
    // dropped.
    w->CancelInvokingViewMethodAfterOpen("Refresh");
    Frames(2);
    EXPECT_THAT(PanelJournal(), ElementsAre("MainPanel.OnViewOpen", "MainPanel.Visible"));
}

// A table that knows no path for any key: the view pool cannot load.
class NoPathTable : public Kiva::DataAsset, public IViewConfigTable {
public:
    // The default table falls back to the key itself as a path, so a key without any source needs
    // a table that answers with an empty string.
    std::string TranslateToAssetPath(const std::string&) override { return {}; }
    UIViewConfig* GetUIViewConfig(const std::string&) override { return nullptr; }
};

TEST_F(WindowManager, KeyWithoutAnyViewSourceIsLoggedAndTheWindowStaysEmpty) {
    LogCapture log;
    NoPathTable noPaths;
    // The fixture's table has to go, since it would still translate the key and the load would be
    // tried.
    root->m_UIViewConfigTables.clear();
    root->m_UIViewConfigTables.emplace_back(&noPaths);
    UIWindow* w = Open("Nothing");
    ASSERT_NE(w, nullptr);
    Frames(2);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "Miss UIViewBase Asset For AssetKey:Nothing")) << log.Dump();
    EXPECT_EQ(w->viewObject(), nullptr);
    // A missing view does not undo the opening. The window keeps its index and id, and the caller
    // has to close it like any other.
    EXPECT_EQ(root->GetOpenedWindow(w->internalID()), w);
    root->CloseUIWindow(w);
    Frames(1);
    // The table is a local, so the root's list is emptied before it goes out of scope, and the
    // window that used it is closed and recycled before that.
    root->m_UIViewConfigTables.clear();
}

TEST_F(WindowManager, FailedViewLoadLeavesTheWindowOpenWithoutViewUntilClosed) {
    // Here the key does translate to a path, but no template was added under it, so the load
    // itself fails.
    UIWindow* w = Open("NoSuchPanel");
    ASSERT_NE(w, nullptr);
    Frames(5);
    EXPECT_EQ(w->viewObject(), nullptr);
    EXPECT_EQ(root->GetOpenedWindow(w->internalID()), w);
    root->CloseUIWindow(w);
    Frames(3);
    // The window is recycled like one with a view. No view was attached, so no open or close hook
    // appears in the journal.
    EXPECT_EQ(w->initPhase(), 0);
    EXPECT_TRUE(PanelJournal().empty());
}

TEST_F(WindowManager, ScreenRotationRaisesTheEventOnceOnTheFirstFrameThatSeesIt) {
    auto journal = std::make_shared<std::vector<Kiva::Vector2>>();
    auto& seen = *journal;
    root->onScreenSizeChanged().Add(Kiva::Action<Kiva::Vector2>(this, [journal](Kiva::Vector2 s) { journal->push_back(s); }));
    // The size the root starts with is not a change, so the first frame raises nothing.
    Frames(1);
    EXPECT_TRUE(seen.empty());
    Kiva::Screen::SetSize(1920, 1080);
    // Three frames must give one event: the first stores the new size, and the next two find it
    // unchanged.
    Frames(3);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], Kiva::Vector2(1920.0f, 1080.0f));
    EXPECT_EQ(root->lastScreenSize(), Kiva::Vector2(1920.0f, 1080.0f));
}

TEST_F(WindowManager, ViewPlacedUnderALayerIsAdoptedIntoANewWindow) {
    // Two started views under two parents: one parent is processed per frame.
    Kiva::SceneObject* a = Kiva::SceneObject::Create("Banner", true);
    a->GetTransform()->SetParent(Layer("Top")->GetTransform(), false);
    a->AddComponent<TestPanel>();
    Kiva::SceneObject* b = Kiva::SceneObject::Create("Badge(Clone)", true);
    b->GetTransform()->SetParent(Layer("Normal")->GetTransform(), false);
    b->AddComponent<TestPanel>();
    Frames(1);  // Start reports the parents; the first in hierarchy order, "Normal", is adopted
    UIWindow* wb = Layer("Normal")->GetWindowContainer()->GetWindow("Badge", 0);
    ASSERT_NE(wb, nullptr);
    // Banner was created before Badge and still waits: the order of the parents in the hierarchy
    // decides, not the order of creation.
    EXPECT_EQ(Layer("Top")->GetWindowContainer()->GetWindow("Banner", 0), nullptr);
    // The view is already moved under its new window here but is not attached until the next
    // frame, the same two steps as for a window opened by key.
    EXPECT_EQ(b->GetTransform()->parent(), wb->GetTransform());
    Frames(1);  // the view attaches; the second parent is adopted
    // The placed object itself becomes the view, with no instance made from a template. Its name
    // was "Badge(Clone)", and the window's key is that name without the clone mark.
    EXPECT_EQ(wb->viewObject(), b);
    UIWindow* wa = Layer("Top")->GetWindowContainer()->GetWindow("Banner", 0);
    ASSERT_NE(wa, nullptr);
    Frames(1);
    EXPECT_EQ(wa->viewObject(), a);
    EXPECT_EQ(std::count(PanelJournal().begin(), PanelJournal().end(), "Banner.OnViewOpen"), 1);
}

TEST_F(WindowManager, OpenRequestWithUnknownWindowTemplateIsRefused) {
    LogCapture log;
    AddConfig("MainPanel", "Normal", 2);
    // The look-up returns the table's own row, not a copy, so this write changes what the next
    // opening reads.
    table->GetUIViewConfig("MainPanel")->WindowTemplate = "Fancy";
    Open("Other");  // makes the default pool, so "Fancy" is missing for real
    // An unknown window template refuses the request with null and does not fall back to the
    // default pool, so callers of Open have to expect null.
    EXPECT_EQ(Open("MainPanel"), nullptr);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "Miss UIWindowPool:Fancy For AssetKey:MainPanel")) << log.Dump();
}

}  // namespace
}  // namespace Tavo::Testing
