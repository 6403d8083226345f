// Pointer events through the event system: press, click, enter/exit,
// drags that take a press away, scroll rects, buttons and toggles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InjectedInputSource.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

using namespace Kiva;
using Tavo::Testing::UiFixture;

namespace {

// Journals every pointer event it gets as "<object>.<event>".
class EventProbe : public UIBehaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerClickHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
public:
    // One journal for all probes, so events from different objects keep the order they arrived in.
    // As a function-local static it outlives a single test, which is why SetUp clears it.
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }

private:
    void Note(const char* what) { Log().push_back(Name() + "." + what); }
};

// Gives each test an event system, a root canvas and a pointer driven by hand. Tests set the
// pointer state through in_, run a frame so that it is processed, then look at the journal or the
// widget.
class EventTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        EventProbe::Log().clear();
        SceneObject* es = SceneObject::Create("EventSystem");
        es->AddComponent<EventSystem>();
        es->AddComponent<PointerInputModule>();
        auto src = std::make_unique<InjectedInputSource>();
        // Take the raw pointer before the move below empties src. Input owns the source from then
        // on, so in_ must not be used once that source has been replaced.
        in_ = src.get();
        Input::SetSource(std::move(src));
        canvas_ = MakeCanvas("Root");
    }
    // The probe shares an object with an image, because the raycast finds graphics and the events
    // go to the object that was hit.
    EventProbe* Probe(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
        Image* img = MakeImage(name, parent, pos, size);
        return img->GetSceneObject()->AddComponent<EventProbe>();
    }
    // Screen point of a canvas-centre offset.
    static Vector2 At(float dx, float dy) { return {540.0f + dx, 960.0f + dy}; }
    // One frame per pointer change. Two changes without a frame between them would not be seen as
    // separate steps.
    void Step() { Frames(1); }

    InjectedInputSource* in_ = nullptr;
    Canvas* canvas_ = nullptr;
};

}  // namespace

TEST_F(EventTest, ClickNeedsPressAndReleaseOnTheSameObject) {
    struct Case {
        const char* what;
        Vector2 press, release;
        std::vector<std::string> expected;
    } cases[] = {
        {"same object", At(-200, 0), At(-190, 5), {"A.down", "A.up", "A.click"}},
        {"released on another", At(-200, 0), At(200, 0), {"A.down", "A.up"}},
        {"released outside", At(-200, 0), At(0, 600), {"A.down", "A.up"}},
    };
    // A covers x -275..-125 and B 125..275, so a release at (-190, 5) is still on A, (200, 0) is
    // on B and (0, 600) hits neither.
    Probe("A", canvas_->GetTransform(), {-200, 0}, {150, 150});
    Probe("B", canvas_->GetTransform(), {200, 0}, {150, 150});
    for (const Case& c : cases) {
        in_->PressAt(c.press, 0);
        Step();
        // The move gets a frame of its own, so the pointer is already over the release point when
        // the button comes up. The up event still goes to A, the object that was pressed.
        in_->MoveTo(c.release, 0);
        Step();
        in_->Release(0);
        Step();
        std::vector<std::string> got;
        // Enter and exit depend on the path the pointer takes between cases, so only press,
        // release and click are compared.
        for (const auto& e : EventProbe::Log())
            if (e.find("enter") == std::string::npos && e.find("exit") == std::string::npos) got.push_back(e);
        EXPECT_EQ(got, c.expected) << c.what;
        // The journal carries over from case to case, and leftovers would show up in the next
        // comparison.
        EventProbe::Log().clear();
    }
}

TEST_F(EventTest, EnterAndExitFollowTheMouseThroughTheHierarchy) {
    // Parent reaches 300 units from the centre and Child 50, so x -250 is on Parent alone, the
    // centre is on both and y 700 is outside both.
    EventProbe* parent = Probe("Parent", canvas_->GetTransform(), {0, 0}, {600, 600});
    Probe("Child", parent->GetTransform(), {0, 0}, {100, 100});
    in_->MoveTo(At(-250, 0));
    Step();
    in_->MoveTo(At(0, 0));
    Step();
    in_->MoveTo(At(-250, 0));
    Step();
    in_->MoveTo(At(0, 700));
    Step();
    // Child is a descendant of Parent, so moving onto it is no exit from Parent, and moving back
    // off it is no second enter.
    EXPECT_EQ(EventProbe::Log(), (std::vector<std::string>{"Parent.enter", "Child.enter", "Child.exit", "Parent.exit"}));
}

TEST_F(EventTest, AScrollRectDragTakesTheClickAwayFromThePressedButton) {
    // Viewport 400 x 400 with a content of 400 x 1000 holding a button.
    Image* viewport = MakeImage("Viewport", canvas_->GetTransform(), {0, 0}, {400, 400});
    // Anchored and pivoted at the viewport's top edge, so anchoredPosition.y is the scroll offset:
    // 0 at the top, up to 1000 - 400 = 600 at the bottom.
    RectTransform* content = MakeRect("Content", viewport->GetTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
    auto* scroll = viewport->GetSceneObject()->AddComponent<ScrollRect>();
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    // Without inertia the content stays where the drag left it, so the offset can be checked as
    // exactly 150 after the release.
    scroll->SetInertia(false);
    Image* btnImg = MakeImage("Button", content, {0, 0}, {200, 100});
    // Anchor to the top centre of the content before setting the position, so that -100 means 100
    // units below the content's top edge.
    btnImg->rectTransform()->SetAnchorMin({0.5f, 1});
    btnImg->rectTransform()->SetAnchorMax({0.5f, 1});
    btnImg->rectTransform()->SetAnchoredPosition({0, -100});
    auto* button = btnImg->GetSceneObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick().Add(Action<>(this, [&clicks] { ++clicks; }));
    Frames(1);
    const Vector2 onButton = At(0, 200 - 100);  // content top sits at the viewport top (y 200)
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);

    // A tap clicks.
    in_->Tap(onButton, 0);
    Frames(2);
    EXPECT_EQ(clicks, 1);

    // A drag of 150 px up scrolls the content and cancels the click.
    in_->PressAt(onButton, 0);
    Step();
    in_->MoveTo(onButton + Vector2(0, 150), 0);
    Step();
    EXPECT_FALSE(button->IsPressed()) << "the drag took the press away";
    in_->Release(0);
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(content->anchoredPosition().y, 150.0f, 1e-3f);
    // The scroll range is 600 and the normalized position counts down from 1 at the top, so 150
    // units give 1 - 0.25 = 0.75.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 150.0f / 600.0f, 1e-4f);

    // Elastic: pulled past the top it springs back.
    scroll->SetVerticalNormalizedPosition(1.0f);
    // The button spans y 50..150 when the content is at the top, so this press lands below it and
    // the drag starts off the button.
    in_->PressAt(At(0, 0), 0);
    Step();
    in_->MoveTo(At(0, -100), 0);
    Step();
    EXPECT_LT(content->anchoredPosition().y, 0.0f);
    // The pointer moved 100 down but the content follows by less, since elastic movement resists
    // past the edge.
    EXPECT_GT(content->anchoredPosition().y, -100.0f) << "rubber band";
    in_->Release(0);
    // Springing back takes several frames and also works with inertia off. It closes in on 0
    // gradually, hence the wide tolerance.
    Frames(60);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 0.5f);
}

TEST_F(EventTest, ButtonListenersByIdentityAndNothingWhenNotInteractable) {
    Image* img = MakeImage("Button", canvas_->GetTransform(), {0, 0}, {200, 100});
    auto* button = img->GetSceneObject()->AddComponent<Button>();
    int a = 0, b = 0;
    int tagA = 0, tagB = 0;
    button->onClick().Add(Action<>(this, [&a] { ++a; }, &tagA));
    button->onClick().Add(Action<>(this, [&b] { ++b; }, &tagB));
    in_->Tap(At(0, 0));
    Frames(2);
    EXPECT_EQ(a + b, 2);
    // The lambda here is a new, empty one, so the match cannot rest on the callable: owner and tag
    // identify the listener. The next tap therefore raises only b, to 2, while a stays at 1.
    button->onClick().Remove(Action<>(this, [] {}, &tagA));
    in_->Tap(At(0, 0));
    Frames(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    button->SetInteractable(false);
    in_->Tap(At(0, 0));
    Frames(2);
    // The first listener is already gone, so b alone shows whether the disabled button fired.
    EXPECT_EQ(b, 2);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);
    // Right-button clicks do nothing.
    button->SetInteractable(true);
    // The button is interactable again by now, so only the choice of mouse button can keep b at 2.
    in_->Tap(At(0, 0), PointerState::kMouseRight);
    Frames(2);
    EXPECT_EQ(b, 2);
}

TEST_F(EventTest, ToggleFlipsAndSliderFollowsThePointer) {
    Image* tImg = MakeImage("Toggle", canvas_->GetTransform(), {-300, 0}, {100, 100});
    auto* toggle = tImg->GetSceneObject()->AddComponent<Toggle>();
    std::vector<bool> changes;
    toggle->onValueChanged().Add(Action<bool>(this, [&changes](bool on) { changes.push_back(on); }));
    in_->Tap(At(-300, 0));
    Frames(2);
    in_->Tap(At(-300, 0));
    Frames(2);
    // The toggle starts off, so the first tap reports true and the second false, one callback per
    // flip.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    Image* sImg = MakeImage("Slider", canvas_->GetTransform(), {200, 0}, {400, 40});
    RectTransform* fill = MakeRect("Fill", sImg->GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* slider = sImg->GetSceneObject()->AddComponent<Slider>();
    slider->SetFillRect(fill);
    // The slider is 400 wide around x 200, so it spans 0..400. Pressing at 100 gives 100 / 400 =
    // 0.25 without any drag, and the fill becomes 0.25 * 400 = 100 wide.
    in_->PressAt(At(200 - 200 + 100, 0), 0);  // a quarter along
    Step();
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    EXPECT_NEAR(fill->rect().width, 100.0f, 1e-3f);
    // x 500 lies beyond the right end at 400. The slider keeps following a pointer that has left
    // it, and the value stops at 1.
    in_->MoveTo(At(200 + 300, 0), 0);  // past the end
    Step();
    in_->Release(0);
    Step();
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}
