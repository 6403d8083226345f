// The confirm dialog: labels onto the template's buttons, answers through the
// callback and the awaited task, and the record's way back to its pool.
#include <string>
#include <utility>
#include <vector>

#include "engine/async/Task.h"
#include "engine/os/MainThreadQueue.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIButton.h"
#include "framework/ui/UIConfirmPanel.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor;
using namespace Zu::Vantor::Quib;

// Builds a confirm panel template by hand and drives the panels opened from it through their
// buttons. Open registers the template as a pool, opens a panel and hooks a callback that collects
// the flags in answers; labels are then added to the returned record, and a few frames must run
// before Panel can be used. An answer travels from the clicked button to the callback at once, and
// to awaiting tasks later through the main-thread queue. After the close and the last waiter the
// record goes back to its pool, so tests must not rely on its contents from then on.
class ConfirmDialog : public QuibFixture {
protected:
    void SetUp() override {
        QuibFixture::SetUp();
        tpl = Kiva::SceneObject::Create("ConfirmPanel", true);
        tpl->SetActive(false);
        auto* panel = tpl->AddComponent<UIConfirmPanel>();
        panel->m_Title = Label(tpl, "Title", "Question");
        Kiva::SceneObject* popup = Child(tpl, "Popup");
        // The cast is unchecked and relies on Child creating its objects with a RectTransform as
        // their transform.
        panel->m_PopupRoot = static_cast<Kiva::RectTransform*>(popup->GetTransform());
        panel->m_Message = Label(popup, "Message", "Are you sure?");
        panel->m_BackGround = Child(tpl, "Background")->AddComponent<UIButton>();
        for (const char* text : {"OK", "Cancel", "More"}) {
            Kiva::SceneObject* b = Child(tpl, text);
            Label(b, "Label", text);
            // The position in this list decides the answer: the button at index i answers i + 1,
            // so OK gives 1 and Cancel gives 2.
            panel->m_ButtonList.emplace_back(b->AddComponent<UIButton>());
        }
    }

    static Kiva::SceneObject* Child(Kiva::SceneObject* parent, const char* name) {
        Kiva::SceneObject* go = Kiva::SceneObject::Create(name, true);
        go->GetTransform()->SetParent(parent->GetTransform(), false);
        return go;
    }
    static Kiva::Text* Label(Kiva::SceneObject* parent, const char* name, const char* text) {
        auto* t = Child(parent, name)->AddComponent<Kiva::Text>();
        t->SetText(text);
        return t;
    }

    UIConfirmData* Open(bool autoClose = true) {
        // Set on the template before the pool is made from it, because the opened panel takes its
        // setting from there.
        tpl->GetComponent<UIConfirmPanel>()->m_AutoClose = autoClose;
        root->NewGameObjectPoolFromInstance("ConfirmPanel", tpl);
        UIConfirmData* data = UIConfirmPanel::OpenConfirmPanel(std::string("Quit?"), std::nullopt, "ConfirmPanel");
        if (data) data->onConfirmClick = [this](UIWindow*, int flag) { answers.push_back(flag); };
        return data;
    }
    // Gives null when the window's view is not a UIConfirmPanel, and needs a record whose uiWindow
    // is still set.
    UIConfirmPanel* Panel(UIConfirmData* data) { return dynamic_cast<UIConfirmPanel*>(data->uiWindow->viewBehaviour()); }
    void Click(UIButton* b) {
        Kiva::PointerEventData e;
        b->OnPointerClick(e);
    }
    // Collects the labels of the buttons that are switched on, in list order, so one comparison
    // checks both how many are shown and what they say.
    static std::vector<std::string> Shown(UIConfirmPanel* p) {
        std::vector<std::string> labels;
        for (const auto& b : p->m_ButtonList)
            if (b->GetSceneObject()->IsActiveSelf()) labels.push_back(b->GetSceneObject()->GetComponentInChildren<Kiva::Text>(true)->text());
        return labels;
    }

    Kiva::SceneObject* tpl = nullptr;
    std::vector<int> answers;
};

TEST_F(ConfirmDialog, TwoLabelsShowTwoButtonsAndTheSecondAnswersTwo) {
    UIConfirmData* data = Open();
    ASSERT_NE(data, nullptr);
    data->addButtonText("Yes").addButtonText("No");
    EXPECT_EQ(data->btnNumber, 2);
    Frames(2);
    UIConfirmPanel* p = Panel(data);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Shown(p), (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(p->m_Title->text(), "Quit?");
    EXPECT_EQ(p->m_Message->text(), "Are you sure?");  // no message: the template's
    UIWindow* w = data->uiWindow.Get();
    // The id is kept because the record loses its window once it is back in the pool; afterwards
    // the window can only be looked up by id.
    const int id = w->internalID();
    Click(p->m_ButtonList[1].Get());
    EXPECT_EQ(answers, std::vector<int>{2});
    Frames(2);
    EXPECT_EQ(root->GetOpenedWindow(id), nullptr);
}

TEST_F(ConfirmDialog, NoLabelsShowOneButtonWithTheTemplateLabel) {
    UIConfirmData* data = Open();
    Frames(2);
    EXPECT_EQ(Shown(Panel(data)), std::vector<std::string>{"OK"});
}

TEST_F(ConfirmDialog, AwaitedAnswerForYesNoBackgroundAndClose) {
    // -2: close the panel by other means; -3: a button outside the list.
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {1, 2}, {-1, 0}, {-2, 0}, {-3, -1}};
    for (auto [button, expected] : cases) {
        // The cases share the fixture, so old flags must go or front() would return the first
        // case's answer.
        answers.clear();
        UIConfirmData* data = Open();
        data->addButtonText("Yes").addButtonText("No");
        Frames(2);
        UIConfirmPanel* p = Panel(data);
        // Awaited before the click, so that the task is already waiting when the answer comes.
        Kiva::Task<int> answer = data->waitForConfirm();
        UIButton* stranger = nullptr;
        if (button == -3) stranger = Kiva::SceneObject::Create("Stranger", true)->AddComponent<UIButton>();
        if (button >= 0) Click(p->m_ButtonList[static_cast<std::size_t>(button)].Get());
        else if (button == -1) Click(p->m_BackGround.Get());
        else if (button == -2) UIConfirmPanel::CloseConfirmPanel(data);
        else p->OnUIButtonClick(stranger);
        Frames(3);
        // Stops before Result() is read from a task that has not finished.
        ASSERT_TRUE(answer.isDone()) << button;
        EXPECT_EQ(answer.Result(), expected) << button;
        EXPECT_EQ(answers.front(), expected) << button;
    }
}

TEST_F(ConfirmDialog, WithoutAutoCloseThePanelStaysAndEveryClickAnswers) {
    UIConfirmData* data = Open(false);
    data->addButtonText("Yes").addButtonText("No");
    Frames(2);
    UIConfirmPanel* p = Panel(data);
    const int id = data->uiWindow->internalID();
    Click(p->m_ButtonList[0].Get());
    // The same two frames in which an auto-closing panel disappears, so a window found after them
    // is really staying and not just about to close.
    Frames(2);
    ASSERT_NE(root->GetOpenedWindow(id), nullptr);
    EXPECT_EQ(data->confirmFlag, 1);
    Click(p->m_ButtonList[1].Get());
    EXPECT_EQ(answers, (std::vector<int>{1, 2}));
    UIConfirmPanel::CloseConfirmPanel(data);
    Frames(2);
    EXPECT_EQ(answers, (std::vector<int>{1, 2}));  // answered: closing adds nothing
}

TEST_F(ConfirmDialog, RecordReturnsToThePoolOnlyAfterEveryWaiterResumed) {
    UIConfirmData* data = Open();
    data->addButtonText("Yes").addButtonText("No");
    Frames(2);
    UIConfirmPanel* p = Panel(data);
    Kiva::Task<int> first = data->waitForConfirm();
    Kiva::Task<int> second = data->waitForConfirm();
    EXPECT_EQ(data->waitCount(), 2);
    // Counted while the record is in use, so its return must show as exactly one more.
    const int cached = UIConfirmDataPool().countInactive();
    Click(p->m_ButtonList[1].Get());  // answers and closes; the waiters resume at the next drain
    EXPECT_FALSE(first.isDone());
    EXPECT_EQ(data->waitCount(), 2);
    EXPECT_EQ(UIConfirmDataPool().countInactive(), cached);  // still held for them
    // Draining by hand resumes both waiters without running a frame, which shows that the record's
    // return follows from the last waiter finishing and needs no later frame.
    Kiva::MainThreadQueue::Drain();
    ASSERT_TRUE(first.isDone());
    ASSERT_TRUE(second.isDone());
    EXPECT_EQ(first.Result(), 2);
    EXPECT_EQ(second.Result(), 2);
    EXPECT_EQ(UIConfirmDataPool().countInactive(), cached + 1);
}

TEST_F(ConfirmDialog, ReturnedRecordIsClearedAndComesBackUnanswered) {
    UIConfirmData* data = Open();
    data->addButtonText("Yes");
    Frames(2);
    UIConfirmPanel::CloseConfirmPanel(data);
    Frames(2);
    // Closing an unanswered panel counts as the answer 0, the same as a click on the background.
    EXPECT_EQ(answers, std::vector<int>{0});
    UIConfirmData* again = UIConfirmData::GetUIConfirmData();
    EXPECT_EQ(again, data);  // the most recently released record
    EXPECT_FALSE(again->confirmFlag.has_value());
    EXPECT_TRUE(again->btnTextList().empty());
    EXPECT_FALSE(again->onConfirmClick);
    EXPECT_EQ(again->uiWindow.Get(), nullptr);
    EXPECT_EQ(again->waitCount(), 0);
    // Taken from the pool directly and never opened, so no panel will give it back; the test has
    // to.
    UIConfirmDataPool().ReleaseObject(again);
}

TEST_F(ConfirmDialog, UnopenablePanelReturnsNullAndTakesNoRecord) {
    // The pool exists, so the unknown layer is the only thing that can make the opening fail.
    root->NewGameObjectPoolFromInstance("ConfirmPanel", tpl);
    const int active = UIConfirmDataPool().countActive();
    LogCapture log;
    EXPECT_EQ(UIConfirmPanel::OpenConfirmPanel(std::nullopt, std::nullopt, "ConfirmPanel", "NoSuchLayer"), nullptr);
    EXPECT_EQ(UIConfirmDataPool().countActive(), active);
}

}  // namespace
}  // namespace Tavo::Testing
