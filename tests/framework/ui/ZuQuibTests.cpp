// The panel facade: open, find and close by name and layer, and the reuse of
// an open panel by GetOrOpenPanelUIWindow.
#include <algorithm>

#include "framework/ui/UIViewBase.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;
using ::testing::ElementsAre;

using Facade = QuibFixture;

// Counts exact matches of one entry in the shared journal, so "Shop.OnViewOpen" is not mixed with
// other hooks or panels. The iterator pair is valid because both calls to PanelJournal() must
// yield the same container; a version returning a copy would break it.
int Count(const std::string& entry) { return static_cast<int>(std::count(PanelJournal().begin(), PanelJournal().end(), entry)); }

TEST_F(Facade, GetOrOpenTwiceYieldsOneWindowAndOneOpening) {
    AddViewTemplate("MainPanel");
    UIWindow* a = ZuQuib::GetOrOpenPanelUIWindow("MainPanel");
    // A frame runs after each request, so a second opening of the view would have had time to
    // write its own OnViewOpen entry before the count below.
    Frames(1);
    UIWindow* b = ZuQuib::GetOrOpenPanelUIWindow("MainPanel");
    Frames(1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(Layer("Normal")->GetWindowContainer()->NumberOfWindows("MainPanel"), 1);
    EXPECT_EQ(Count("MainPanel.OnViewOpen"), 1);
    // Plain opening does not look for an open window: the same key gets a second window, and the
    // layer's count for it goes from 1 to 2.
    UIWindow* c = ZuQuib::OpenPanelUIWindow("MainPanel");
    EXPECT_NE(c, a);
    EXPECT_EQ(Layer("Normal")->GetWindowContainer()->NumberOfWindows("MainPanel"), 2);
}

TEST_F(Facade, GetOrOpenBringsTheWindowToTheTop) {
    UIWindow* a = ZuQuib::GetOrOpenPanelUIWindow("A");
    UIWindow* b = ZuQuib::GetOrOpenPanelUIWindow("B");
    // The index counts from the bottom of the layer. A opens at 0 and B lands above it at 1;
    // asking for A again swaps them, and the sort order must follow the index.
    EXPECT_EQ(a->windowIndex(), 0);
    ZuQuib::GetOrOpenPanelUIWindow("A");
    EXPECT_EQ(a->windowIndex(), 1);
    EXPECT_EQ(b->windowIndex(), 0);
    EXPECT_GT(a->sortOrderBase(), b->sortOrderBase());
}

TEST_F(Facade, LayerComesFromTheCallerThenTheConfigurationThenTheDefault) {
    AddConfig("Toast", "Top");
    EXPECT_EQ(ZuQuib::OpenPanelUIWindow("Toast")->GetUILayer(), Layer("Top"));
    EXPECT_EQ(ZuQuib::OpenPanelUIWindow("Toast", "Bottom")->GetUILayer(), Layer("Bottom"));
    EXPECT_EQ(ZuQuib::OpenPanelUIWindow("Unconfigured")->GetUILayer(), Layer("Normal"));
    // A configuration row with an empty layer name counts as having no layer, so the default layer
    // is used just as for a key without a row.
    AddConfig("NoLayer", "");
    EXPECT_EQ(ZuQuib::OpenPanelUIWindow("NoLayer")->GetUILayer(), Layer("Normal"));
}

TEST_F(Facade, UnknownLayerIsReportedAndNothingOpens) {
    LogCapture log;
    EXPECT_EQ(ZuQuib::OpenPanelUIWindow("MainPanel", "Nope"), nullptr);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "Miss UILayer with Name:Nope to Open Panel UIWindow:MainPanel")) << log.Dump();
    // With a default name that matches no layer, the message prints the name the caller gave, here
    // empty, and not "Gone".
    root->m_DefaultOpenLayerName = "Gone";
    EXPECT_EQ(ZuQuib::OpenPanelUIWindow("MainPanel"), nullptr);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "Miss UILayer with Name: to Open Panel UIWindow:MainPanel")) << log.Dump();
}

TEST_F(Facade, FindingWithoutLayerSearchesTheConfiguredLayerThenEveryLayer) {
    AddConfig("Toast", "Top");
    UIWindow* inBottom = ZuQuib::OpenPanelUIWindow("Toast", "Bottom");
    // The configured layer Top holds no Toast yet, so the search widens and finds the one in
    // Bottom. Once Top has its own window, that one wins over Bottom's.
    EXPECT_EQ(ZuQuib::GetPanelUIWindow("Toast"), inBottom);
    UIWindow* inTop = ZuQuib::OpenPanelUIWindow("Toast");
    EXPECT_EQ(ZuQuib::GetPanelUIWindow("Toast"), inTop);
    EXPECT_EQ(ZuQuib::GetPanelUIWindow("Toast", -1, std::string_view("Bottom")), inBottom);
    EXPECT_EQ(ZuQuib::GetPanelUIWindow("Toast", -1, std::string_view("Normal")), nullptr);  // an explicit layer is not widened
    std::vector<UIWindow*> list;
    // An asterisk as key matches every panel and as layer every layer, so both Toast windows are
    // collected.
    ZuQuib::GetPanelUIWindowList("*", &list, std::string_view("*"));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(ZuQuib::GetPanelUIWindowList("*", nullptr, std::string_view("Nope")), nullptr);
}

TEST_F(Facade, ClosingAKeyWithoutWindowDoesNothing) {
    LogCapture log;
    ZuQuib::ClosePanelUIWindow("MainPanel");
    // Closing a key that has no window is no error: not even a warning may be logged.
    EXPECT_EQ(log.Count(), 0u);
    UIWindow* w = ZuQuib::OpenPanelUIWindow("MainPanel");
    ZuQuib::ClosePanelUIWindow("MainPanel");
    EXPECT_EQ(root->GetOpenedWindow(w->internalID()), nullptr);
}

TEST_F(Facade, GetOrOpenDuringAnAnimatedCloseCancelsItAndReplaysTheOpenAnimation) {
    Kiva::SceneObject* t = AddViewTemplate("Shop", true);
    auto* player = t->GetComponent<FakeAnimatePlayer>();
    player->clips = {"open", "close"};
    player->playable = {"open", "close"};
    UIWindow* w = ZuQuib::GetOrOpenPanelUIWindow("Shop");
    Frames(1);
    // The player is taken from the window's own view object, because that is where the clips are
    // played and recorded.
    auto* live = w->viewObject()->GetComponent<FakeAnimatePlayer>();
    // Clearing the playing set ends the opening clip as far as the fake is concerned. The played
    // history is separate and keeps its "open" entry, which the list below relies on.
    live->playing.clear();
    ZuQuib::ClosePanelUIWindow("Shop");
    // The window stays open while its closing clip plays; the pending delayed close is what the
    // next call has to cancel.
    EXPECT_EQ(root->pendingDelayCloseCount(), 1);
    EXPECT_EQ(ZuQuib::GetOrOpenPanelUIWindow("Shop"), w);
    EXPECT_EQ(root->pendingDelayCloseCount(), 0);
    EXPECT_THAT(live->played, ElementsAre("open", "close", "open"));
    // 240 frames of 0.05 s are 12 s, so a delayed close that was still alive would have removed
    // the window by now. The view hook count stays at 1: the animation is replayed without opening
    // the view again.
    Frames(240, 0.05);  // well past the time-out
    EXPECT_EQ(root->GetOpenedWindow(w->internalID()), w);
    EXPECT_EQ(Count("Shop.OnViewOpen"), 1);
}

TEST_F(Facade, OpeningFromAViewTemplateClonesItIntoTheWindow) {
    Kiva::SceneObject* t = Kiva::SceneObject::Create("Popup", true);
    // The template is inactive, yet the clone must end up active, so activation belongs to opening
    // and is not copied from the template. The window's key comes from the template object's name.
    t->SetActive(false);
    t->AddComponent<TestPanel>();
    UIWindow* w = ZuQuib::OpenPanelUIWindow(t, std::string_view("Top"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->assetKey(), "Popup");
    Frames(1);
    ASSERT_NE(w->viewObject(), nullptr);
    EXPECT_NE(w->viewObject(), t);
    EXPECT_TRUE(w->viewObject()->IsActiveSelf());
    EXPECT_EQ(Count("Popup.OnViewOpen"), 1);
}

TEST_F(Facade, OpeningFromAWindowTemplateCopiesTheWindowWithItsView) {
    Kiva::SceneObject* wt = Kiva::SceneObject::Create("DialogWindow", true);
    wt->GetTransform()->SetParent(Layer("Top")->GetTransform(), false);
    wt->SetActive(false);
    wt->AddComponent<UIWindow>();
    Kiva::SceneObject* vt = Kiva::SceneObject::Create("Dialog", true);
    // The view hangs under the window template, so copying the window brings a view along. The
    // copied view must be parented to the new window, not to the template.
    vt->GetTransform()->SetParent(wt->GetTransform(), false);
    vt->AddComponent<TestPanel>();
    UIWindow* w = ZuQuib::OpenPanelUIWindow(wt, std::string_view("Top"));
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->GetSceneObject(), wt);
    Frames(1);
    ASSERT_NE(w->viewObject(), nullptr);
    EXPECT_EQ(w->viewObject()->GetTransform()->parent(), w->GetTransform());
    EXPECT_EQ(Count("Dialog.OnViewOpen"), 1);
}

TEST(FacadeWithoutRoot, EveryOperationAnswersNull) {
    // This test uses no fixture, so it does the suite's engine set-up by hand and starts the
    // engine without a panel root. Each facade call must then answer null or return quietly.
    EngineFixture::SetUpTestSuite();
    Kiva::Engine::Start();
    EXPECT_EQ(ZuQuib::OpenPanelUIWindow("A"), nullptr);
    EXPECT_EQ(ZuQuib::GetOrOpenPanelUIWindow("A"), nullptr);
    EXPECT_EQ(ZuQuib::GetPanelUIWindow("A"), nullptr);
    ZuQuib::ClosePanelUIWindow("A");
    Kiva::Engine::Shutdown();
}

}  // namespace
}  // namespace Tavo::Testing
