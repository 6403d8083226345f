// Framework buttons: primary-button clicks, the cool-down of UICDButton,
// disabled buttons, pointer-id conversion and the drawing-free graphic.
#include <vector>

#include "engine/os/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIMesh.h"
#include "framework/ui/UIButton.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;

// Calls the button handlers directly with hand-built pointer events, so the tests see the button's
// own decision and no input routing. MakeButton attaches a listener that appends the raised object
// to clicks, and the tests read that list to see what got through. For the cool-down the clock is
// moved in frames of 0.1 s between clicks. The last tests leave the buttons aside and query the
// input module and a graphic directly.
class Buttons : public QuibFixture {
protected:
    template <class T>
    T* MakeButton() {
        Kiva::SceneObject* go = Kiva::SceneObject::Create("Button", true);
        T* b = go->template AddComponent<T>();
        b->onClick().Add(Kiva::Action<Kiva::Object*>(this, [this](Kiva::Object* o) { clicks.push_back(o); }));
        return b;
    }
    static Kiva::PointerEventData Click(Kiva::PointerButton button = Kiva::PointerButton::Left) {
        Kiva::PointerEventData e;
        e.button = button;
        return e;
    }
    // Adding 0.5 before the cast rounds to the nearest frame, so 0.3 s gives 3 frames of 0.1 s
    // even if the product falls just below 3.
    void Seconds(double s) { Frames(static_cast<int>(s * 10.0 + 0.5), 0.1); }

    std::vector<Kiva::Object*> clicks;
};

TEST_F(Buttons, PrimaryClickAndSubmitRaiseTheButtonOthersDoNot) {
    UIButton* b = MakeButton<UIButton>();
    auto left = Click();
    auto right = Click(Kiva::PointerButton::Right);
    auto middle = Click(Kiva::PointerButton::Middle);
    b->OnPointerClick(right);
    b->OnPointerClick(middle);
    EXPECT_TRUE(clicks.empty());
    b->OnPointerClick(left);
    b->OnSubmit(left);
    EXPECT_EQ(clicks, (std::vector<Kiva::Object*>{b, b}));
}

TEST_F(Buttons, DisabledOrInactiveButtonRaisesNothing) {
    UIButton* b = MakeButton<UIButton>();
    auto e = Click();
    b->SetInteractable(false);
    b->OnPointerClick(e);
    b->OnSubmit(e);
    // Interactable again, so the next click can only be held back by the inactive object.
    b->SetInteractable(true);
    b->GetSceneObject()->SetActive(false);
    b->OnPointerClick(e);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Buttons, ClearAllListenersDropsEveryListener) {
    UIButton* b = MakeButton<UIButton>();
    auto e = Click();
    b->ClearAllListeners();
    b->OnPointerClick(e);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Buttons, CoolDownButtonIgnoresClicksWithinItsCoolDown) {
    UICDButton* b = MakeButton<UICDButton>();
    EXPECT_FLOAT_EQ(b->m_CD, 0.5f);
    auto e = Click();
    Seconds(0.3);
    b->OnPointerClick(e);  // less than 0.5 s after start-up: the stamp starts at 0
    EXPECT_TRUE(clicks.empty());
    Seconds(0.3);
    b->OnPointerClick(e);  // 0.6 s
    EXPECT_EQ(clicks.size(), 1u);
    Seconds(0.3);
    b->OnPointerClick(e);  // 0.3 s after the last accepted one
    EXPECT_EQ(clicks.size(), 1u);
    // The refused click at 0.9 s must not restart the cool-down: counted from there, the click at
    // 1.2 s would come after 0.3 s and be refused, but from the accepted one at 0.6 s it comes
    // after 0.6 s.
    Seconds(0.3);
    b->OnPointerClick(e);  // 0.6 s after it
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(Buttons, CoolDownStartsAlsoWhenTheClickRaisedNothing) {
    UICDButton* b = MakeButton<UICDButton>();
    auto e = Click();
    Seconds(1.0);
    b->SetInteractable(false);
    b->OnPointerClick(e);  // accepted by the cool-down, raised nothing
    b->SetInteractable(true);
    Seconds(0.2);
    b->OnPointerClick(e);
    EXPECT_TRUE(clicks.empty());
    // The refused click at 1.2 s leaves the stamp at 1.0 s, so the click at 1.6 s comes 0.6 s
    // later and passes; a stamp at 1.2 s would leave only 0.4 s.
    Seconds(0.4);
    b->OnPointerClick(e);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST(UIInputModule, ConvertsMouseButtonsToPointerIds) {
    // Buttons 0 to 2 become -1 - button, so 2 gives -3; the values on either side of that range, 3
    // and -1, give 0.
    const std::vector<std::pair<int, int>> cases = {{0, -1}, {1, -2}, {2, -3}, {3, 0}, {-1, 0}};
    for (auto [button, pointer] : cases) EXPECT_EQ(UIInputModule::ConvertMouseButtonIDtoPointerID(button), pointer) << button;
}

TEST_F(Buttons, InputModuleQueriesWithoutPointerData) {
    EXPECT_EQ(UIInputModule::currentInputModule(), nullptr);  // no event system
    Kiva::SceneObject* go = Kiva::SceneObject::Create("Events");
    go->AddComponent<Kiva::EventSystem>();
    go->AddComponent<Kiva::PointerInputModule>();
    EXPECT_EQ(UIInputModule::currentInputModule(), nullptr);  // a module of another kind
    Kiva::SceneObject* go2 = Kiva::SceneObject::Create("Events2");
    go2->AddComponent<Kiva::EventSystem>();
    auto* module = go2->AddComponent<UIInputModule>();
    EXPECT_EQ(UIInputModule::currentInputModule(), module);
    EXPECT_EQ(module->GetUIObjectUnderPointer(-1), nullptr);
    EXPECT_FALSE(module->IsAnyPointerOverUIObject());
    Kiva::PointerEventData* data = module->GetPointerData(-1, true);
    Kiva::SceneObject* target = Kiva::SceneObject::Create("Target", true);
    // The two queries read different fields: the object under a pointer comes from its current
    // raycast, while the any-pointer check stays false until pointerEnter is set.
    data->pointerCurrentRaycast.gameObject = target;
    EXPECT_EQ(module->GetUIObjectUnderPointer(-1), target);
    EXPECT_FALSE(module->IsAnyPointerOverUIObject());
    data->pointerEnter = target;
    EXPECT_TRUE(module->IsAnyPointerOverUIObject());
}

TEST_F(Buttons, NoDrawGraphicFillsAnEmptyMesh) {
    Kiva::SceneObject* go = Kiva::SceneObject::Create("Hit", true);
    go->AddComponent<Kiva::Canvas>();
    auto* g = go->AddComponent<NoDrawGraphic>();
    Kiva::UIMesh mesh;
    // Filled beforehand, so that an empty mesh afterwards proves the graphic clears it and does
    // not merely add nothing.
    mesh.vertices.resize(4);
    mesh.indices.resize(6);
    Kiva::VertexHelper vh(mesh);
    g->OnPopulateMesh(vh);
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.indices.empty());
    EXPECT_TRUE(g->raycastTarget());
}

}  // namespace
}  // namespace Tavo::Testing
