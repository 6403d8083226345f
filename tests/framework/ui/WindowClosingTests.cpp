// Closing windows: with the view's close animation, its end reported by the
// player or forced by the time-out on real time, at once, on the unloading of
// the active scene, and while the application quits.
#include "engine/os/Time.h"
#include "engine/scene/SceneManager.h"
#include "framework/ui/UIViewBase.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;
using ::testing::ElementsAre;

// Adds templates whose views carry a fake animation player. A test decides which clips exist,
// which of them can play and when a clip is reported as finished.
class WindowClosing : public QuibFixture {
protected:
    // A view template with a fake player of the given clips (all playable).
    Kiva::SceneObject* AnimatedTemplate(const std::string& key, std::vector<std::string> clips, bool openAnim = true,
                                        bool closeAnim = true) {
        // The second argument gives the template its FakeAnimatePlayer, which is fetched below
        // without a null check.
        Kiva::SceneObject* t = AddViewTemplate(key, true);
        auto* player = t->GetComponent<FakeAnimatePlayer>();
        player->clips = clips;
        // The listed clips and the playable ones are separate lists, so a test can later narrow
        // the second and get a clip that exists but fails to start.
        player->playable = clips;
        auto* view = t->GetComponent<TestPanel>();
        view->m_AnimateOpenUI = openAnim;
        view->m_AnimateCloseUI = closeAnim;
        return t;
    }
    // Reads the player on the window's own view instance, not the one on the template. The view is
    // attached a frame after opening, so call this after Frames(1) and before the window closes;
    // outside that span viewObject() is null.
    FakeAnimatePlayer* PlayerOf(UIWindow* w) { return w->viewObject()->GetComponent<FakeAnimatePlayer>(); }
};

TEST_F(WindowClosing, CloseAnimationIsClipOneWithAnOpenAnimationElseClipZero) {
    // With both animations on, the close clip is index 1 of {"open", "close"}. With the opening
    // animation off, the list starts with the close clip, so index 0 is played.
    AnimatedTemplate("Both", {"open", "close"});
    AnimatedTemplate("CloseOnly", {"close"}, false, true);
    UIWindow* both = Open("Both");
    UIWindow* closeOnly = Open("CloseOnly");
    Frames(1);
    EXPECT_THAT(PlayerOf(both)->played, ElementsAre("open"));
    EXPECT_TRUE(PlayerOf(closeOnly)->played.empty());
    root->CloseUIWindow(both);
    root->CloseUIWindow(closeOnly);
    EXPECT_THAT(PlayerOf(both)->played, ElementsAre("open", "close"));
    EXPECT_THAT(PlayerOf(closeOnly)->played, ElementsAre("close"));
    // Still open and visible while the animation plays.
    EXPECT_EQ(root->GetOpenedWindow(both->internalID()), both);
    EXPECT_TRUE(both->isVisible());
    EXPECT_EQ(root->pendingDelayCloseCount(), 2);
}

TEST_F(WindowClosing, ClipThatCannotPlayIsReportedAndTheWindowClosesAtOnce) {
    Kiva::SceneObject* t = AnimatedTemplate("Broken", {"open", "close"});
    // The close clip stays listed at index 1 but cannot start. This is set on the template before
    // Open so that the view made from it has the same limit.
    t->GetComponent<FakeAnimatePlayer>()->playable = {"open"};
    UIWindow* w = Open("Broken");
    Frames(1);
    LogCapture log;
    root->CloseUIWindow(w);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Warning, "PlayAnimateThenClose Fail. Close [UIWindow]Broken")) << log.Dump();
    // No frame has run since the request: when the clip fails to start, the window closes inside
    // the same call and does not wait for the time-out.
    EXPECT_EQ(root->GetOpenedWindow(w->internalID()), nullptr);
}

TEST_F(WindowClosing, ViewWithoutPlayerClosesAtOnceWithoutWarning) {
    AddViewTemplate("Plain");
    UIWindow* w = Open("Plain");
    Frames(1);
    LogCapture log;
    root->CloseUIWindow(w);
    // Having no player is a normal set-up, unlike a player whose clip fails, so the direct close
    // gives no warning.
    EXPECT_EQ(log.Count(Kiva::LogType::Warning), 0u) << log.Dump();
    EXPECT_EQ(root->GetOpenedWindow(w->internalID()), nullptr);
}

TEST_F(WindowClosing, ReportedEndOfTheCloseAnimationClosesTheWindow) {
    AnimatedTemplate("Both", {"open", "close"});
    UIWindow* w = Open("Both");
    Frames(1);
    // Fetched before the close, because the window lets go of its view when it closes and PlayerOf
    // would then have nothing to read. The pooled view stays alive, so the pointer still serves
    // for the last check.
    FakeAnimatePlayer* player = PlayerOf(w);
    root->CloseUIWindow(w);
    // Far below the three-second limit, so the close further down can come only from the player's
    // report.
    Frames(24, 1.0 / 60.0);  // 0.4 s of animation
    EXPECT_EQ(root->GetOpenedWindow(w->internalID()), w);
    player->Finish("open");  // another clip's end changes nothing
    EXPECT_EQ(root->GetOpenedWindow(w->internalID()), w);
    player->Finish("close");
    EXPECT_EQ(root->GetOpenedWindow(w->internalID()), nullptr);
    EXPECT_EQ(root->pendingDelayCloseCount(), 0);
    // The handler is taken off the player on closing. The view goes back to a pool with its
    // player, and a handler left behind would still refer to the closed window.
    EXPECT_EQ(player->onPlayComplete().Count(), 0u);
}

struct TimeOutCase {
    const char* name;
    float timeScale;
};

// WindowClosing is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class CloseTimeOut : public WindowClosing, public ::testing::WithParamInterface<TimeOutCase> {};

TEST_P(CloseTimeOut, UnreportedCloseCompletesAfterThreeSecondsOfRealTime) {
    AnimatedTemplate("Both", {"open", "close"});
    UIWindow* w = Open("Both");
    Frames(1);
    // Set after the opening frame, so the view is already attached. At scale 0 game time stands
    // still, and a time-out counted in scaled time would not run out.
    Kiva::Time::SetScale(GetParam().timeScale);
    root->CloseUIWindow(w);
    Frames(5, 0.5);  // 2.5 s
    EXPECT_EQ(root->GetOpenedWindow(w->internalID()), w);
    EXPECT_TRUE(PanelJournal().back() != "Both.OnViewClose");
    // The sixth step reaches exactly 3.0 s, since multiples of 0.5 add up without rounding, and
    // the window must close on that frame: the limit itself counts as expired.
    Frames(1, 0.5);  // 3.0 s
    EXPECT_EQ(root->GetOpenedWindow(w->internalID()), nullptr);
    EXPECT_EQ(PanelJournal().back(), "Both.OnViewClose");
}

INSTANTIATE_TEST_SUITE_P(Scales, CloseTimeOut, ::testing::Values(TimeOutCase{"Running", 1.0f}, TimeOutCase{"Paused", 0.0f}),
                         [](const ::testing::TestParamInfo<TimeOutCase>& info) { return std::string(info.param.name); });

TEST_F(WindowClosing, NewAnimatedCloseReplacesThePendingOneAndCancelAnswersFalse) {
    AnimatedTemplate("Both", {"open", "close"});
    UIWindow* w = Open("Both");
    Frames(1);
    root->CloseUIWindow(w);
    Frames(4, 0.5);
    root->CloseUIWindow(w);  // starts over
    EXPECT_EQ(root->pendingDelayCloseCount(), 1);
    // Four seconds have now passed since the first request. Had its deadline survived, the window
    // would have closed at 3 s; the second request's deadline is still a second away.
    Frames(4, 0.5);  // 2 s after the second request
    EXPECT_EQ(root->GetOpenedWindow(w->internalID()), w);
    // The false result does not mean that nothing was cancelled: the pending count drops from 1 to
    // 0.
    EXPECT_FALSE(root->CancelDelayCloseUIWindow(w));
    EXPECT_EQ(root->pendingDelayCloseCount(), 0);
    // Another four seconds go by, more than a full time-out, to show that no deadline is left
    // behind and the window simply stays open.
    Frames(8, 0.5);
    EXPECT_EQ(root->GetOpenedWindow(w->internalID()), w);
}

TEST_F(WindowClosing, UnloadingTheActiveSceneClosesItsWindowsOnTheNextPump) {
    AddViewTemplate("Menu");
    Kiva::SceneObject* keep = AddViewTemplate("Hud");
    // Set on the template before opening, so the view made from it carries the flag.
    keep->GetComponent<TestPanel>()->keepAliveOnSceneChanged = true;
    UIWindow* menu = Open("Menu");
    UIWindow* hud = Open("Hud", "Top");
    Frames(1);
    Kiva::SceneHandle level = Kiva::SceneManager::CreateScene("Level");
    // Both windows were opened before this scene existed. What counts is that the unloaded scene
    // is the active one, and the flag on the view then decides which window stays.
    Kiva::SceneManager::SetActiveScene(level);
    Kiva::SceneManager::UnloadSceneAsync(level);
    Frames(1);
    EXPECT_EQ(root->GetOpenedWindow(menu->internalID()), nullptr);
    EXPECT_EQ(root->GetOpenedWindow(hud->internalID()), hud);
}

TEST_F(WindowClosing, UnloadingAnotherSceneClosesNothing) {
    AddViewTemplate("Menu");
    UIWindow* menu = Open("Menu");
    Frames(1);
    Kiva::SceneHandle other = Kiva::SceneManager::CreateScene("Other");
    // Creating a scene must not make it active, or the unloading below would be the case of the
    // test above.
    ASSERT_FALSE(other == Kiva::SceneManager::GetActiveScene());
    Kiva::SceneManager::UnloadSceneAsync(other);
    Frames(2);
    EXPECT_EQ(root->GetOpenedWindow(menu->internalID()), menu);
}

TEST_F(WindowClosing, QuittingClosesEveryWindowWithoutTheHideAction) {
    AddViewTemplate("Menu");
    UIWindow* w = Open("Menu");
    auto hidden = std::make_shared<int>(0);
    w->GetUserData("_", true)->OnHideed = [hidden] { ++*hidden; };
    // The view has to be attached first. A window without a view would not run the hide action on
    // an ordinary close either, and a count of 0 would prove nothing.
    Frames(1);
    root->OnApplicationQuit();
    EXPECT_EQ(*hidden, 0);
    EXPECT_EQ(PanelJournal().back(), "Menu.OnViewClose");
    EXPECT_EQ(root->releasePhase(), 2);
    EXPECT_EQ(UIRoot::Current(), nullptr);
    Frames(1);  // a released root's pump does nothing
}

TEST_F(WindowClosing, ClosingAParentClosesItsChildrenFirst) {
    UIWindow* parent = Open("Parent");
    UIWindow* child = ZuQuib::OpenChildUIWindow("Child", parent, nullptr);
    Frames(1);
    root->DoCloseUIWindow(parent, true);
    EXPECT_EQ(root->GetOpenedWindow(child->internalID()), nullptr);
    // "*" also counts entries whose window has been destroyed, so 0 shows that the entries
    // themselves were removed from both the parent's and the layer's container.
    EXPECT_EQ(parent->GetWindowContainer()->NumberOfWindows("*"), 0);
    EXPECT_EQ(Layer("Normal")->GetWindowContainer()->NumberOfWindows("*"), 0);
}

}  // namespace
}  // namespace Tavo::Testing
