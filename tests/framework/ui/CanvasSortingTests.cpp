// Windows on canvases: a view's canvas takes its window's sorting order and
// its layer's sorting layer, re-basing moves it, and a panel fetched again
// while its animated close is pending can be touched again.
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "framework/ui/UIViewBase.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;

// Opens windows on layers that have canvases and checks which sorting values reach the layers and
// the views. SetUp calls BuildRoot itself after the base set-up, then gives three layers a canvas
// that overrides sorting on the sorting layer "UI"; the tests open their windows on top of that
// state. A view's components are fetched only after a frame has run, whereas the closing tests
// read the raycaster straight after the call.
class CanvasSorting : public QuibFixture {
protected:
    bool BuildRootInSetUp() const override { return false; }

    void SetUp() override {
        QuibFixture::SetUp();
        BuildRoot();
        for (const char* name : {"Bottom", "Normal", "Top"}) {
            UILayer* l = Layer(name);
            auto* c = l->GetSceneObject()->AddComponent<Kiva::Canvas>();
            (void)c;
            l->SetOverrideSorting(true);
            l->SetSortLayerName("UI");
        }
    }

    Kiva::SceneObject* CanvasTemplate(const std::string& key, bool animated = false) {
        Kiva::SceneObject* t = AddViewTemplate(key, animated);
        t->AddComponent<Kiva::Canvas>();
        t->AddComponent<Kiva::GraphicRaycaster>();
        if (animated) {
            // The player can be fetched here because AddViewTemplate was asked for an animated
            // view; both clips are listed as playable too.
            auto* p = t->GetComponent<FakeAnimatePlayer>();
            p->clips = {"open", "close"};
            p->playable = p->clips;
        }
        return t;
    }
    static Kiva::Canvas* ViewCanvas(UIWindow* w) { return w->viewObject()->GetComponent<Kiva::Canvas>(); }
};

TEST_F(CanvasSorting, ViewCanvasTakesTheWindowsOrderAndTheLayersSortingLayer) {
    CanvasTemplate("A");
    CanvasTemplate("B");
    UIWindow* a = Open("A");
    UIWindow* b = Open("B");
    Frames(1);
    Kiva::Canvas* ca = ViewCanvas(a);
    Kiva::Canvas* cb = ViewCanvas(b);
    EXPECT_TRUE(ca->overrideSorting());
    EXPECT_EQ(ca->sortingLayerID(), Kiva::SortingLayer::NameToID("UI"));
    EXPECT_EQ(ca->sortingOrder(), 0);
    EXPECT_EQ(cb->sortingOrder(), 2);
    EXPECT_EQ(Layer("Normal")->canvas()->sortingLayerID(), Kiva::SortingLayer::NameToID("UI"));
    // Moving A on top re-bases both canvases.
    a->SetWindowIndex(-1);
    // Index -1 puts A last in the layer, so B drops to order 0 and A takes 2 above it.
    EXPECT_EQ(cb->sortingOrder(), 0);
    EXPECT_EQ(ca->sortingOrder(), 2);
}

TEST_F(CanvasSorting, FollowingLayerCanvasIsRebasedWhenALayerGrows) {
    Open("A", "Bottom");
    Open("B", "Bottom");
    // Each window takes 2 orders, so two of them in Bottom push the start of Normal to 0 + 2 + 2 =
    // 4.
    EXPECT_EQ(Layer("Normal")->canvas()->sortingOrder(), 4);
}

TEST_F(CanvasSorting, LayerWithoutOverrideLeavesANestedViewCanvasAlone) {
    Layer("Normal")->SetOverrideSorting(false);
    CanvasTemplate("A");
    UIWindow* w = Open("A");
    Frames(1);
    EXPECT_FALSE(ViewCanvas(w)->overrideSorting());
    EXPECT_EQ(ViewCanvas(w)->sortingOrder(), 0);
}

TEST_F(CanvasSorting, AnimatedCloseTakesTheInputAway) {
    CanvasTemplate("Shop", true);
    UIWindow* w = Open("Shop");
    Frames(1);
    auto* r = w->viewObject()->GetComponent<Kiva::GraphicRaycaster>();
    EXPECT_TRUE(r->enabled());
    root->CloseUIWindow(w);
    // No frame has run since the close, so the input goes within the call itself, while the window
    // is still listed as open.
    EXPECT_FALSE(r->enabled());
    EXPECT_EQ(root->GetOpenedWindow(w->internalID()), w);
}

// The reused panel is on screen again: its input must come back with it.
TEST_F(CanvasSorting, GetOrOpenDuringAnAnimatedCloseTurnsTheInputBackOn) {
    CanvasTemplate("Shop", true);
    UIWindow* w = ZuQuib::GetOrOpenPanelUIWindow("Shop");
    Frames(1);
    auto* r = w->viewObject()->GetComponent<Kiva::GraphicRaycaster>();
    ZuQuib::ClosePanelUIWindow("Shop");
    // If the raycaster had never been switched off, the checks below would pass without proving
    // anything, so the test stops here in that case.
    ASSERT_FALSE(r->enabled());
    EXPECT_EQ(ZuQuib::GetOrOpenPanelUIWindow("Shop"), w);
    EXPECT_TRUE(r->enabled());
    EXPECT_TRUE(r->IsEnabledAndActive());
}

}  // namespace
}  // namespace Tavo::Testing
