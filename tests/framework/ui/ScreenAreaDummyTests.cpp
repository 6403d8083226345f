// The safe-area and cutout debug overlays: their rectangles, the root's
// switches that create them once, and the boxes they draw each GUI pass.
#include <functional>
#include <string>
#include <vector>

#include "engine/debug/ImmediateGui.h"
#include "engine/os/Screen.h"
#include "framework/ui/ScreenAreaDummies.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;

// Fixture for the two overlays. It adds a count of the root's children by name, which shows
// whether an overlay was created twice, and a filter that picks the boxes out of the recorded GUI
// calls.
class ScreenAreaDummyTest : public QuibFixture {
protected:
    // Looks at direct children of the root and does not check whether they are active, so a hidden
    // overlay adds to the count like a shown one.
    int CountChildrenNamed(const std::string& name) const {
        int n = 0;
        Kiva::Transform* xf = root->GetTransform();
        for (int i = 0; i < xf->childCount(); ++i) n += xf->child(i)->GetSceneObject()->Name() == name ? 1 : 0;
        return n;
    }
    // Copies the box calls in the order they were drawn. The tests index into the result, so that
    // order is part of what they check.
    static std::vector<Kiva::GuiDrawCall> Boxes() {
        std::vector<Kiva::GuiDrawCall> boxes;
        for (const Kiva::GuiDrawCall& c : Kiva::ImmediateGui::drawCalls())
            if (c.kind == Kiva::GuiDrawKind::Box) boxes.push_back(c);
        return boxes;
    }
};

// In portrait the insets are 2% of the parent's height at the bottom and 5% at the top: 1000 gives
// 20 and 50. In landscape, 5% goes to the left and right instead. The 600 width plays no part,
// since 5% of it would be 30 and not 50.
TEST_F(ScreenAreaDummyTest, SafeAreaDummyIsInsetByFractionsOfItsParentsHeight) {
    struct Case {
        const char* name;
        int screenWidth, screenHeight;
        // Kept different from the screen height in the portrait cases: 2% of the 2000 px screen
        // would give 40, so an inset of 20 proves that the parent is measured. The screen size
        // just picks the orientation.
        float parentHeight;
        Kiva::Vector2 offsetMin, offsetMax;
    };
    const std::vector<Case> cases = {
        {"portrait", 1000, 2000, 1000.0f, {0, 20}, {0, -50}},
        {"portrait, parts of a unit dropped", 1000, 2000, 1010.0f, {0, 20}, {0, -50}},  // 20.2, -50.5
        {"a square screen counts as portrait", 1000, 1000, 1000.0f, {0, 20}, {0, -50}},
        {"landscape insets the sides", 2000, 1000, 1000.0f, {50, 0}, {-50, 0}},
    };
    for (const Case& c : cases) {
        // Must come before CreateDummy, because the offsets are checked straight after it with no
        // frame run in between.
        Kiva::Screen::SetSize(c.screenWidth, c.screenHeight);
        Kiva::SceneObject* parent = Kiva::SceneObject::Create("Parent", true);
        parent->GetRectTransform()->SetSizeDelta({600.0f, c.parentHeight});
        SafeAreaDummy* dummy = SafeAreaDummy::CreateDummy(parent->GetTransform());
        ASSERT_NE(dummy, nullptr) << c.name;
        Kiva::RectTransform* rt = dummy->rectXF();
        ASSERT_NE(rt, nullptr) << c.name;
        EXPECT_EQ(dummy->GetSceneObject()->Name(), "SafeAreaDummy");
        EXPECT_EQ(rt->parent(), parent->GetTransform()) << c.name;
        // With the anchors stretched to the parent's corners, the offsets are plain insets. A
        // negative offsetMax moves the upper right corner inwards, so a 1000 high parent leaves a
        // dummy 930 high.
        EXPECT_EQ(rt->anchorMin(), Kiva::Vector2(0, 0)) << c.name;
        EXPECT_EQ(rt->anchorMax(), Kiva::Vector2(1, 1)) << c.name;
        EXPECT_EQ(rt->offsetMin(), c.offsetMin) << c.name;
        EXPECT_EQ(rt->offsetMax(), c.offsetMax) << c.name;
    }
    CutOutDummy* cutout = CutOutDummy::CreateDummy(root->GetTransform());
    ASSERT_NE(cutout, nullptr);
    EXPECT_EQ(cutout->rectXF()->offsetMin(), Kiva::Vector2(0, 0));
    EXPECT_EQ(cutout->rectXF()->offsetMax(), Kiva::Vector2(0, 0));
    LogCapture log;
    EXPECT_EQ(SafeAreaDummy::CreateDummy(nullptr), nullptr);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "SafeAreaDummy.CreateDummy: the root is missing"));
}

// Runs the same on, off, on sequence for both switches. The second switch-on is the step that
// would reveal a duplicate overlay.
TEST_F(ScreenAreaDummyTest, RootSwitchesCreateEachOverlayOnceThenOnlyToggleIt) {
    struct Switch {
        const char* name;
        std::function<bool()> shown;
        std::function<void(bool)> show;
        // A nullptr makes an empty std::function, which tests false, so that row starts with no
        // overlay placed by the test.
        std::function<void()> placeOne;  // an overlay already under the root, or nothing
    };
    const std::vector<Switch> switches = {
        {"SafeAreaDummy", [&] { return root->showSafeArea(); }, [&](bool v) { root->SetShowSafeArea(v); }, nullptr},
        {"CutOutDummy", [&] { return root->showCutOuts(); }, [&](bool v) { root->SetShowCutOuts(v); },
         [&] { CutOutDummy::CreateDummy(root->GetTransform())->GetSceneObject()->SetActive(false); }},
    };
    for (const Switch& s : switches) {
        // The cutout row starts with an inactive overlay under the root. Switching on has to adopt
        // and activate that one, so the count must end at 1 and not 2.
        if (s.placeOne) s.placeOne();
        const int placed = CountChildrenNamed(s.name);
        EXPECT_FALSE(s.shown()) << s.name;
        s.show(false);
        EXPECT_EQ(CountChildrenNamed(s.name), placed) << s.name << ": switching off creates nothing";
        s.show(true);
        EXPECT_TRUE(s.shown()) << s.name;
        EXPECT_EQ(CountChildrenNamed(s.name), 1) << s.name;
        s.show(false);
        EXPECT_FALSE(s.shown()) << s.name;
        s.show(true);
        EXPECT_TRUE(s.shown()) << s.name;
        EXPECT_EQ(CountChildrenNamed(s.name), 1) << s.name << ": created at most once";
    }
}

// Screen rectangles measure y from the bottom and GUI rectangles from the top, so y is flipped as
// height - y - rect height. The safe area gives 2000 - 100 - 1700 = 200, and the cutout gives 2000
// - 1900 - 100 = 0. The labels keep the unflipped values.
TEST_F(ScreenAreaDummyTest, OverlaysDrawTheirBoxesEachGuiPassWhileShown) {
    Kiva::Screen::SetSize(1000, 2000);
    Kiva::Screen::SetSafeArea(Kiva::Rect{50.0f, 100.0f, 900.0f, 1700.0f});
    Kiva::Screen::SetCutouts({Kiva::Rect{400.0f, 1900.0f, 200.0f, 100.0f}});
    root->SetShowSafeArea(true);
    root->SetShowCutOuts(true);
    Frames(1);
    const std::vector<Kiva::GuiDrawCall> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].rect, (Kiva::Rect{0.0f, 0.0f, 1000.0f, 2000.0f}));
    EXPECT_EQ(boxes[0].text, "Screen Size: (1000.00, 2000.00)");
    EXPECT_EQ(boxes[0].backgroundColor, SafeAreaDummy::kScreenColor);
    EXPECT_EQ(boxes[1].rect, (Kiva::Rect{50.0f, 200.0f, 900.0f, 1700.0f})) << "GUI y runs downwards";
    EXPECT_EQ(boxes[1].text, "Safe Area: (x:50.00, y:100.00, width:900.00, height:1700.00)");
    EXPECT_EQ(boxes[1].backgroundColor, SafeAreaDummy::kSafeAreaColor);
    EXPECT_EQ(boxes[2].rect, (Kiva::Rect{400.0f, 0.0f, 200.0f, 100.0f}));
    EXPECT_EQ(boxes[2].text, "CutOut0: (x:400.00, y:1900.00, width:200.00, height:100.00)");
    EXPECT_EQ(boxes[2].backgroundColor, CutOutDummy::kCutoutColor);

    root->SetShowSafeArea(false);
    Frames(1);
    // The recorded calls cover the latest pass and do not pile up, so hiding the safe area leaves
    // the cutout's box alone.
    ASSERT_EQ(Boxes().size(), 1u);
    // Searching backwards from position 0 can match nowhere but at the start, which makes this a
    // prefix test.
    EXPECT_EQ(Boxes()[0].text.rfind("CutOut0: ", 0), 0u);
}

}  // namespace
}  // namespace Tavo::Testing
