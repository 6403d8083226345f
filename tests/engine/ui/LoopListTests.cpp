// Recycling lists: the right items after set-count, scroll and
// move-to-index, and item objects reused.
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/LoopListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/common/LogCapture.h"
#include "tests/engine/ui/UiFixture.h"

using namespace Kiva;
using Tavo::Testing::LogCapture;
using Tavo::Testing::UiFixture;

namespace {

class LoopListTest : public UiFixture {
protected:
    // A 400 x 500 viewport; content stretched across the top; one inactive
    // template "Row" of 100 px height under the content.
    void SetUp() override {
        UiFixture::SetUp();
        canvas_ = MakeCanvas("Root");
        view_ = MakeRect("List", canvas_->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 500});
        content_ = MakeRect("Content", view_, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
        row_ = MakeRect("Row", content_, {0, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 100});
        row_->GetSceneObject()->AddComponent<Text>();
        row_->GetSceneObject()->SetActive(false);
    }
    LoopListView* MakeList(float margin = 0.0f) {
        auto* scroll = view_->GetSceneObject()->AddComponent<ScrollRect>();
        scroll->SetContent(content_);
        scroll->SetInertia(false);
        scroll->SetMovementType(MovementType::Clamped);
        auto* list = view_->GetSceneObject()->AddComponent<LoopListView>();
        list->SetItemTemplates({row_->GetSceneObject()});
        list->SetRecycleMargin(margin);
        return list;
    }
    // Provider: rows show their index; index 13 has none.
    LoopListView::ItemProvider Provider() {
        return [this](LoopListView& list, int index) -> LoopListItem* {
            ++asked_;
            if (index == 13) return nullptr;
            LoopListItem* item = list.NewListViewItem("Row");
            if (!item) return nullptr;
            if (!item->isInitHandlerCalled()) {
                item->SetInitHandlerCalled(true);
                ++inits_;
            }
            item->GetSceneObject()->GetComponent<Text>()->SetText(std::to_string(index));
            return item;
        };
    }
    std::vector<int> Shown(const LoopListView* list, int count) {
        std::vector<int> out;
        for (int i = 0; i < count; ++i)
            if (list->GetShownItemByItemIndex(i)) out.push_back(i);
        return out;
    }

    Canvas* canvas_ = nullptr;
    RectTransform* view_ = nullptr;
    RectTransform* content_ = nullptr;
    RectTransform* row_ = nullptr;
    int asked_ = 0;
    int inits_ = 0;
};

}  // namespace

TEST_F(LoopListTest, ShowsOnlyVisibleRowsAndReusesTheirObjects) {
    LoopListView* list = MakeList();
    list->InitListView(1000, Provider());
    EXPECT_EQ(Shown(list, 1000), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(content_->rect().height, 100000.0f);
    const int created = list->pool().createdCount();
    EXPECT_EQ(created, 5);

    // Scroll 250 px: rows 2..7 are in view (row 2 partly).
    content_->SetAnchoredPosition({0, 250});
    Frames(1);
    EXPECT_EQ(Shown(list, 1000), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(list->pool().createdCount(), 6) << "rows 0 and 1 were reused for 5..7";
    EXPECT_EQ(list->GetShownItemByItemIndex(5)->GetSceneObject()->GetComponent<Text>()->text(), "5");
    EXPECT_EQ(list->GetShownItemByItemIndex(5)->itemIndex(), 5);

    // Moving to item 500 with a 100 px offset puts it second in view.
    list->MovePanelToItemIndex(500, 100.0f);
    EXPECT_FLOAT_EQ(content_->anchoredPosition().y, 49900.0f);
    EXPECT_EQ(Shown(list, 1000), (std::vector<int>{499, 500, 501, 502, 503}));
    EXPECT_LE(list->pool().createdCount(), 7);
    EXPECT_EQ(inits_, list->pool().createdCount()) << "one initialisation per item object";

    // Near the end the position is clamped to the scroll range.
    list->MovePanelToItemIndex(999, 0.0f);
    EXPECT_FLOAT_EQ(content_->anchoredPosition().y, 100000.0f - 500.0f);
    EXPECT_EQ(Shown(list, 1000), (std::vector<int>{995, 996, 997, 998, 999}));
}

TEST_F(LoopListTest, SetCountRefreshAndAnIndexWithoutItem) {
    LoopListView* list = MakeList();
    list->InitListView(20, Provider());
    content_->SetAnchoredPosition({0, 1000});  // rows 10..14 (13 has none)
    Frames(1);
    EXPECT_EQ(Shown(list, 20), (std::vector<int>{10, 11, 12, 14}));

    // Fewer items, keeping the position: what lies past the end goes.
    list->SetListItemCount(12, false);
    EXPECT_FLOAT_EQ(content_->rect().height, 1200.0f);
    Frames(1);  // the scroll rect clamps into the shorter content
    EXPECT_EQ(Shown(list, 20), (std::vector<int>{7, 8, 9, 10, 11}));

    // Resetting goes back to the start; refreshing asks again for each shown row.
    list->SetListItemCount(30, true);
    EXPECT_EQ(Shown(list, 30), (std::vector<int>{0, 1, 2, 3, 4}));
    const int before = asked_;
    list->RefreshAllShownItem();
    EXPECT_EQ(asked_ - before, 5);
}

TEST_F(LoopListTest, AGridFillsRowsByColumnAndAnUnknownTemplateIsAnError) {
    auto* scroll = view_->GetSceneObject()->AddComponent<ScrollRect>();
    scroll->SetContent(content_);
    auto* grid = view_->GetSceneObject()->AddComponent<LoopGridView>();
    grid->SetItemTemplates({row_->GetSceneObject()});
    grid->SetColumnCount(2);
    grid->SetItemSize({200, 100});
    std::vector<std::string> calls;
    grid->InitGridView(9, [&calls](LoopGridView& g, int index, int row, int column) -> LoopListItem* {
        calls.push_back(std::to_string(index) + ":" + std::to_string(row) + "," + std::to_string(column));
        return g.NewListViewItem("Row");
    });
    EXPECT_FLOAT_EQ(content_->rect().height, 500.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"0:0,0", "1:0,1", "2:1,0", "3:1,1", "4:2,0", "5:2,1", "6:3,0", "7:3,1", "8:4,0"}));
    // Index 3 is the right cell of row 1: centred at x 100 (content spans -200..200), y -150 below the top.
    const RectTransform* cell = grid->GetShownItemByItemIndex(3)->rectTransform();
    EXPECT_FLOAT_EQ(cell->localPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(cell->localPosition().y, -150.0f);

    LogCapture log;
    EXPECT_EQ(grid->NewListViewItem("NoSuchTemplate"), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "no item template named 'NoSuchTemplate' (object Root/List)")) << log.Dump();
}
