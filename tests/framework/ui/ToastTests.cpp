// Toast messages: texts queued in order, one pooled item each, items growing
// to fit their text, and the panel closing itself after the last one.
#include <string>
#include <vector>

#include "engine/scene/RectTransform.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "framework/base/ComponentPool.h"
#include "framework/base/TransformExt.h"
#include "framework/ui/UIToastPanel.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor;
using namespace Zu::Vantor::Quib;

constexpr double kStep = 0.1;  // seconds per test frame

// Builds an item template and a panel template by hand and registers the panel as a pool. The
// tests then go through the public toast calls and advance time in fixed steps.
class Toasts : public QuibFixture {
protected:
    void SetUp() override {
        QuibFixture::SetUp();
        itemTemplate = Kiva::SceneObject::Create("Item", true);
        // Kept inactive while its parts are wired up, so the template itself does not start
        // running as a toast.
        itemTemplate->SetActive(false);
        static_cast<Kiva::RectTransform*>(itemTemplate->GetTransform())->SetSizeDelta({100.0f, 30.0f});
        auto* item = itemTemplate->AddComponent<UIToastItem>();
        Kiva::SceneObject* label = Kiva::SceneObject::Create("Label", true);
        label->GetTransform()->SetParent(itemTemplate->GetTransform(), false);
        static_cast<Kiva::RectTransform*>(label->GetTransform())->SetSizeDelta({200.0f, 40.0f});
        item->m_Message = label->AddComponent<Kiva::Text>();
        // The padding is added once per axis, not once per side. With the 200 x 40 label, the
        // grown item measures 200 + 10 by 40 + 10, which is 210 x 50.
        item->m_TextPadding = {10.0f, 10.0f};

        panelTemplate = Kiva::SceneObject::Create("ToastPanel", true);
        panelTemplate->SetActive(false);
        auto* panel = panelTemplate->AddComponent<UIToastPanel>();
        Kiva::SceneObject* list = Kiva::SceneObject::Create("List", true);
        list->GetTransform()->SetParent(panelTemplate->GetTransform(), false);
        auto* group = list->AddComponent<Kiva::VerticalLayoutGroup>();
        // The group must not control child sizes, since it would then compete with the size that
        // each item animates for itself.
        group->SetChildControlSize(false, false);
        panel->m_LayoutGroup = group;
        Kiva::SceneObject* poolObj = Kiva::SceneObject::Create("Pool", true);
        poolObj->GetTransform()->SetParent(panelTemplate->GetTransform(), false);
        auto* pool = poolObj->AddComponent<ComponentPool>();
        pool->prefabAsset = itemTemplate;
        panel->m_ItemPool = pool;
    }

    // Call this before the first toast. The times are written to the templates, so the copies made
    // from them carry the values, and the pool registered here supplies the panel under the name
    // that ShowToast is given.
    void Configure(float showTime, float fadeTime = UIToastItem::kDefaultFadeTimePadding) {
        panelTemplate->GetComponent<UIToastPanel>()->m_ShowTime = showTime;
        itemTemplate->GetComponent<UIToastItem>()->m_FadeTimePadding = fadeTime;
        root->NewGameObjectPoolFromInstance("ToastPanel", panelTemplate);
    }

    void Step(int n) { Frames(n, kStep); }

    UIWindow* Window() { return ZuQuib::GetPanelUIWindow("ToastPanel"); }
    // Null while no window is open or its view is not there yet. For that reason the tests run
    // frames after a toast and assert on the result before using it.
    UIToastPanel* Panel() {
        UIWindow* w = Window();
        return w ? dynamic_cast<UIToastPanel*>(w->viewBehaviour()) : nullptr;
    }
    // Texts of the items active under the layout group, top to bottom.
    std::vector<std::string> ShownTexts() {
        std::vector<std::string> texts;
        Kiva::Transform* list = Panel()->m_LayoutGroup->GetTransform();
        for (int i = 0; i < list->childCount(); ++i) {
            Kiva::SceneObject* go = list->child(i)->GetSceneObject();
            // Items that are not showing may still be parented here, and they must not count as
            // visible texts.
            if (!go->IsActiveInHierarchy()) continue;
            texts.push_back(go->GetComponent<UIToastItem>()->m_Message->text());
        }
        return texts;
    }
    // Takes the first child without checking that it exists or is active, so call it while an item
    // is showing.
    UIToastItem* FirstItem() { return Panel()->m_LayoutGroup->GetTransform()->child(0)->GetSceneObject()->GetComponent<UIToastItem>(); }
    Kiva::Vector2 SizeOf(UIToastItem* item) { return TransformExt::GetRectSize(item->rectXF()); }

    Kiva::SceneObject* itemTemplate = nullptr;
    Kiva::SceneObject* panelTemplate = nullptr;
};

// The three texts are queued before any frame runs, so their order depends on the queue alone.
// Twelve more steps make 1.2 s, which is past the show time of 1 s.
TEST_F(Toasts, ThreeTextsShowInOrderAndThePanelClosesAfterTheLast) {
    Configure(1.0f);
    for (const char* t : {"one", "two", "three"}) UIToastPanel::ShowToast(t, "ToastPanel");
    UIWindow* w = Window();
    ASSERT_NE(w, nullptr);
    // The id is kept because the window may be gone after closing. Looking it up by id avoids
    // touching a stale pointer.
    const int id = w->internalID();
    Step(2);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->showingCount(), 3);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(root->GetOpenedWindow(id), w);
    Step(12);
    EXPECT_EQ(root->GetOpenedWindow(id), nullptr);
    // A later text opens the panel again.
    UIToastPanel::ShowToast("four", "ToastPanel");
    Step(2);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"four"}));
}

TEST_F(Toasts, ItemGrowsFromItsRestingSizeToFitTheText) {
    Configure(1.0f);  // growth over 0.2 s
    UIToastPanel::ShowToast("hello", "ToastPanel");
    Step(2);
    ASSERT_NE(Panel(), nullptr);
    UIToastItem* item = FirstItem();
    EXPECT_EQ(item->m_OriginRectSize, Kiva::Vector2(100.0f, 30.0f));
    // Four steps make 0.4 s, twice the growth time, so the item has reached its final size but is
    // still within its show time.
    Step(4);
    const Kiva::Vector2 size = SizeOf(item);
    EXPECT_NEAR(size.x, 210.0f, 0.01f);
    EXPECT_NEAR(size.y, 50.0f, 0.01f);
}

// With no show time the item finishes before any growth can be applied, so it must return to the
// pool at 100 x 30. A changed size would become the resting size of the next toast.
TEST_F(Toasts, ZeroShowTimeCompletesOneFrameAfterTheTextAndKeepsTheRestingSize) {
    Configure(0.0f);
    UIToastPanel::ShowToast("quick", "ToastPanel");
    UIWindow* w = Window();
    const int id = w->internalID();
    // Fetched while the panel is open, because Panel() may return null once the window has closed.
    ComponentPool* pool = nullptr;
    // Allows up to four frames and stops as soon as the window has closed, so the exact closing
    // frame is not fixed here.
    for (int i = 0; i < 4 && root->GetOpenedWindow(id); ++i) {
        Step(1);
        if (Panel() && !pool) pool = Panel()->m_ItemPool.Get();
    }
    EXPECT_EQ(root->GetOpenedWindow(id), nullptr);
    ASSERT_NE(pool, nullptr);
    // The released item kept its resting size.
    Kiva::SceneObject* cached = nullptr;
    // Released items are parented under the pool, so the item is found among its children.
    // Children without a toast item are skipped.
    for (int i = 0; i < pool->GetTransform()->childCount(); ++i)
        if (auto* it = pool->GetTransform()->child(i)->GetSceneObject()->GetComponent<UIToastItem>()) cached = it->GetSceneObject();
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(TransformExt::GetRectSize(static_cast<Kiva::RectTransform*>(cached->GetTransform())), Kiva::Vector2(100.0f, 30.0f));
}

TEST_F(Toasts, NoGrowthTimeTakesTheFinalSizeAtOnceAfterTheLayoutFrame) {
    Configure(1.0f, 0.0f);
    UIToastPanel::ShowToast("hello", "ToastPanel");
    Step(2);
    ASSERT_NE(Panel(), nullptr);
    UIToastItem* item = FirstItem();
    Step(1);
    // Exact comparison is possible because the size is set in one go, with no interpolation to
    // round.
    EXPECT_EQ(SizeOf(item), Kiva::Vector2(210.0f, 50.0f));
}

// The text has already left the queue when the pool fails to deliver. It is lost, but it must not
// be counted as showing, or the panel would wait for an item that can never complete.
TEST_F(Toasts, AnItemPoolYieldingNothingDropsTheText) {
    Configure(1.0f);
    UIToastPanel::ShowToast("first", "ToastPanel");
    Step(2);
    ASSERT_NE(Panel(), nullptr);
    // A foreign component cached in the pool comes back instead of an item.
    Kiva::SceneObject* foreign = Kiva::SceneObject::Create("Foreign", true);
    Panel()->m_ItemPool->ReleaseObject(foreign->AddComponent<Kiva::Text>());
    const int id = Window()->internalID();
    UIToastPanel::ShowToast("lost", "ToastPanel");
    Step(1);
    EXPECT_EQ(Panel()->showingCount(), 1);
    // An empty queue shows that the text was used up and not left waiting. A waiting text would
    // keep the panel from closing after "first".
    EXPECT_TRUE(Window()->GetUserData(UIToastPanel::kMessageQueueKey)->GetUserObject<ToastMessageQueueRef>()->empty());
    Step(12);
    EXPECT_EQ(root->GetOpenedWindow(id), nullptr);  // closed after "first"
}

TEST_F(Toasts, TheLastItemDoesNotCloseThePanelWhileTextsWait) {
    Configure(1.0f);
    UIToastPanel::ShowToast("first", "ToastPanel");
    Step(2);
    ASSERT_NE(Panel(), nullptr);
    UIWindow* w = Window();
    const int id = w->internalID();
    // A text waits in the queue, its call not yet run.
    w->GetUserData(UIToastPanel::kMessageQueueKey)->GetUserObject<ToastMessageQueueRef>()->push_back("waiting");
    // Completion is called by hand to reach the moment when no item is showing but a text is
    // queued. Closing on the item count alone would lose that text.
    Panel()->OnItemShowComplete(FirstItem());
    EXPECT_EQ(root->GetOpenedWindow(id), w);
    // Takes the place of the queued call. The finished item is already gone from the list, so
    // "waiting" is the only text shown.
    Panel()->ShowNextMessage();
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"waiting"}));
    Step(12);
    EXPECT_EQ(root->GetOpenedWindow(id), nullptr);
}

// The show time of 5 s is far longer than the 0.4 s that the test runs, so no item can expire by
// itself. Any return to the pool comes from closing the panel.
TEST_F(Toasts, ClosingThePanelReturnsShowingItemsToThePool) {
    Configure(5.0f);
    UIToastPanel::ShowToast("a", "ToastPanel");
    UIToastPanel::ShowToast("b", "ToastPanel");
    Step(2);
    UIToastPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    // Panel and pool are both fetched before the close and read after it, so the test relies on
    // them outliving the window.
    ComponentPool* pool = panel->m_ItemPool.Get();
    // Measured relative to the count before the close, so the check does not depend on how many
    // items the pool already holds.
    const int cachedBefore = pool->countInactive();
    ZuQuib::ClosePanelUIWindow("ToastPanel");
    Step(2);
    EXPECT_EQ(panel->showingCount(), 0);
    EXPECT_EQ(pool->countInactive(), cachedBefore + 2);
}

}  // namespace
}  // namespace Tavo::Testing
