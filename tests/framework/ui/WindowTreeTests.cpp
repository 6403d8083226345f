// The window tree's own state: container look-ups, index reports, visibility
// through nested windows, user data and the links up the tree.
#include "framework/ui/UIViewBase.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;
using ::testing::ElementsAre;

using WindowTree = QuibFixture;

TEST_F(WindowTree, ContainerLookUpsByNameIndexAndWildcard) {
    UIWindow* a = Open("MainPanel");
    UIWindow* x = Open("Other");
    // The container now holds MainPanel, Other, MainPanel at positions 0, 1 and 2. With a name the
    // index counts matches only, so ("MainPanel", 1) is position 2. A negative index counts back
    // from the end: -1 is b, -2 is a, and -3 is out of range and gives null.
    UIWindow* b = Open("MainPanel");
    UIWindowContainer* c = Layer("Normal")->GetWindowContainer();
    EXPECT_EQ(c->GetWindow("MainPanel", 0), a);
    EXPECT_EQ(c->GetWindow("MainPanel", 1), b);
    EXPECT_EQ(c->GetWindow("MainPanel", 2), nullptr);
    EXPECT_EQ(c->GetWindow("MainPanel", -1), b);
    EXPECT_EQ(c->GetWindow("MainPanel", -2), a);
    EXPECT_EQ(c->GetWindow("MainPanel", -3), nullptr);
    EXPECT_EQ(c->GetWindow("*", 1), x);
    EXPECT_EQ(c->GetWindow("", 0), nullptr);
    EXPECT_TRUE(c->HasAnyWindow("*"));
    EXPECT_FALSE(c->HasAnyWindow(""));
    EXPECT_EQ(c->GetWindowAtIndex(-1), b);
    EXPECT_EQ(c->GetWindowAtIndex(3), nullptr);

    // A destroyed last entry: "*" returns that entry (missing), a name skips it.
    Kiva::Object::DestroyNow(b->GetSceneObject());
    EXPECT_EQ(c->GetWindow("*", -1), nullptr);
    EXPECT_EQ(c->GetWindow("MainPanel", -1), a);
    // A destroyed window keeps its place until its entry is removed. "*" counts all three places,
    // while the name matches just the one live window, so users of a "*" result must be ready for
    // a missing window.
    EXPECT_EQ(c->NumberOfWindows("*"), 3);
    EXPECT_EQ(c->NumberOfWindows("MainPanel"), 1);
    std::vector<UIWindow*> all;
    EXPECT_EQ(c->GetWindowList("*", all).size(), 3u);
    std::vector<UIWindow*> named;
    EXPECT_EQ(c->GetWindowList("MainPanel", named).size(), 1u);
}

TEST_F(WindowTree, IndexReportFiresOnceUntilTheWindowIsReleased) {
    UIWindow* w = Open("A");
    auto count = std::make_shared<int>(0);
    int& reports = *count;
    w->onWindowIndex().Add(Kiva::Action<UIWindow*, int>(this, [count](UIWindow*, int) { ++*count; }));
    w->callWindowIndex(0);  // reported at opening already
    EXPECT_EQ(reports, 0);
    w->callWindowIndex(3);
    w->callWindowIndex(3);
    EXPECT_EQ(reports, 1);
    // Release clears both the remembered index and the handlers. Index 3 is therefore reported
    // again below, and the count reaches 2; an old handler left in place would have made it 3.
    w->Release();
    w->onWindowIndex().Add(Kiva::Action<UIWindow*, int>(this, [count](UIWindow*, int) { ++*count; }));
    w->callWindowIndex(3);
    EXPECT_EQ(reports, 2);
}

TEST_F(WindowTree, HidingAParentReportsToChildrenLastFirstBeforeItsOwnHook) {
    UIWindow* parent = Open("Parent");
    UIWindow* c1 = ZuQuib::OpenChildUIWindow("C1", parent, nullptr);
    UIWindow* c2 = ZuQuib::OpenChildUIWindow("C2", parent, nullptr);
    // Shared with the handlers, which the root's release at tear-down may still call.
    auto journal = std::make_shared<std::vector<std::string>>();
    auto& order = *journal;
    for (UIWindow* w : {parent, c1, c2})
        w->onViewVisible().Add(Kiva::Action<UIWindow*, bool>(
            this, [journal](UIWindow* x, bool v) { journal->push_back(x->assetKey() + (v ? "+" : "-")); }, w));
    Frames(1);  // views would attach here; none are configured, visibility is reported by the writes below
    // Hiding works from the leaves up, with the last child first, so a parent's handler runs when
    // its children have already been told. Each window in the tree is told once.
    parent->SetIsVisible(false);
    EXPECT_THAT(order, ElementsAre("C2-", "C1-", "Parent-"));
    EXPECT_FALSE(parent->GetSceneObject()->IsActiveSelf());
    EXPECT_FALSE(c1->isVisible());  // its own flag is still true
    order.clear();
    // Writing the value it already has reports nothing, neither to the parent nor to the children.
    parent->SetIsVisible(false);
    EXPECT_TRUE(order.empty());
    // Showing runs the other way round, parent first and then the children in opening order. The
    // children's own flags were not touched, so they become visible again without a write of their
    // own.
    parent->SetIsVisible(true);
    EXPECT_THAT(order, ElementsAre("Parent+", "C1+", "C2+"));
    EXPECT_TRUE(c1->isVisible());
}

TEST_F(WindowTree, UserDataRecordsAreKeyedPooledAndResetOnRemoval) {
    UIWindow* w = Open("A");
    EXPECT_EQ(w->GetUserData("_", false), nullptr);
    // With true a missing record is created; with false the call just looks and may return null.
    // Later calls with the same key return the same record.
    UIWindowUserData* d = w->GetUserData("_", true);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->key, "_");
    EXPECT_EQ(w->GetUserData("_", false), d);
    d->userNumber = 7;
    // Two records of one key: removal takes the later one only.
    UIWindowUserData* first = w->GetUserData("k", true);
    first->userID = 1;
    // An unknown key is ignored, and both records stay.
    w->RemoveUserData("none");
    EXPECT_EQ(w->userDataCount(), 2);
    w->RemoveUserData("_");
    EXPECT_EQ(w->GetUserData("_", false), nullptr);
    EXPECT_EQ(w->GetUserData("k", false), first);
    // The records go back to a pool and are not freed, which is why first can still be read below.
    // A kept pointer may later refer to a record in use under another key.
    w->RemoveAllUserDatas();
    EXPECT_EQ(w->userDataCount(), 0);
    EXPECT_EQ(first->userID, 0);  // reset on its way back to the pool
}

TEST_F(WindowTree, CopyValuesLeavesKeyAndActionsAlone) {
    UIWindowUserData a("a"), b("b");
    a.userNumber = 3;
    a.userString = "s";
    a.OnShowed = [] {};
    // Takes over the plain values and leaves the key and the actions, so b does not start to run
    // a's OnShowed.
    b.CopyValues(&a);
    EXPECT_EQ(b.key, "b");
    EXPECT_EQ(b.userNumber, 3);
    EXPECT_EQ(b.userString, "s");
    EXPECT_FALSE(b.OnShowed);
    // Null acts as a blank source: the values are reset and not kept, so the number goes from 3 to
    // 0.
    b.CopyValues(nullptr);
    EXPECT_EQ(b.userNumber, 0);
    a.userObject = 5;
    EXPECT_EQ(a.GetUserObject<int>(), 5);
    // Asking for a type other than the stored one gives that type's default value and does not
    // throw.
    EXPECT_EQ(a.GetUserObject<std::string>(), "");
}

TEST_F(WindowTree, LinksUpTheTreeAndTexts) {
    UIWindow* w = Open("MainPanel");
    EXPECT_EQ(w->uiLayer(), Layer("Normal"));
    EXPECT_EQ(w->uiRoot(), root);
    EXPECT_EQ(w->parentBranchNode(), Layer("Normal"));
    EXPECT_EQ(w->GetUILayer(), Layer("Normal"));
    // The containers are linked in step with their owners: the window's container has the layer's
    // container as its parent.
    EXPECT_EQ(w->GetWindowContainer()->parentContainer(), Layer("Normal")->GetWindowContainer());
    EXPECT_EQ(Layer("Normal")->ToString(), "[UILayer]Normal(UIRoot/Normal)");
    // The name after the type is the asset key, while the path in brackets uses scene object
    // names, so a pooled window shows as UIWindow(Clone) whatever its key.
    EXPECT_EQ(w->ToString(), "[UIWindow]MainPanel(UIRoot/Normal/UIWindow(Clone))");
    EXPECT_EQ(Layer("Normal")->GetWindowContainer()->ToString(), "UIWindowContainer([UILayer]Normal)");
    UIWindowContainer orphan;
    // A container without an owner still gives a text, so it can be logged before it is attached
    // to a node.
    EXPECT_EQ(orphan.ToString(), "UIWindowContainer(Null)");
}

}  // namespace
}  // namespace Tavo::Testing
