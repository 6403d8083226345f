#pragma once
// Recycling scroll lists: LoopListView (a column or row of items of any
// size) and LoopGridView (cells of one size in a fixed number of columns),
// both driving a ScrollRect on the same object. They hold only the items
// that are visible (plus `recycleMargin` canvas units on either side); items
// that scroll out go back to a pool per template and are reused.
//
// Filling: InitListView / InitGridView give the item count and a provider.
// The provider is asked for an index as it comes into view and returns an
// item made by NewListViewItem(templateName) (from the pool, or a new copy
// of the named template), or null for none. Each item carries its index and
// an initialised flag the provider may use for one-time set-up per item
// object. Item templates are objects (usually inactive children of the
// content) named by their object names.
//
// SetListItemCount changes the count (optionally back to the start);
// RefreshAllShownItem asks the provider again for every shown index;
// MovePanelToItemIndex scrolls so an item's leading edge sits `offset`
// below the viewport's leading edge (clamped to the scroll range).
// Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UIBehaviour.h"

namespace Kiva {

class LoopGridView;
class LoopListView;
class RectTransform;
class ScrollRect;

// The component every list item object carries (added when missing).
class LoopListItem : public UIBehaviour {
public:
    int itemIndex() const { return itemIndex_; }
    int row() const { return row_; }
    int column() const { return column_; }
    bool isInitHandlerCalled() const { return initHandlerCalled_; }
    void SetInitHandlerCalled(bool on) { initHandlerCalled_ = on; }
    const std::string& templateName() const { return templateName_; }
    LoopListView* parentListView() const { return list_.Get(); }
    LoopGridView* parentGridView() const { return grid_.Get(); }

private:
    friend class LoopListView;
    friend class LoopGridView;
    friend class LoopItemPool;
    int itemIndex_ = -1;
    int row_ = -1;
    int column_ = -1;
    bool initHandlerCalled_ = false;
    std::string templateName_;
    Ref<LoopListView> list_;
    Ref<LoopGridView> grid_;
};

// Templates by name and the idle items of each (shared by both views).
class LoopItemPool {
public:
    void SetTemplates(const std::vector<Ref<SceneObject>>& templates) { templates_ = templates; }
    // An idle item of that template, or a new copy under `parent`; null (and
    // an error naming `owner`) for an unknown template.
    LoopListItem* Take(std::string_view templateName, RectTransform* parent, const Component* owner);
    void Give(LoopListItem* item);
    int idleCount() const;
    int createdCount() const { return created_; }

private:
    struct Idle {
        std::string name;
        std::vector<Ref<LoopListItem>> items;
    };
    std::vector<Ref<SceneObject>> templates_;
    std::vector<Idle> idle_;
    int created_ = 0;
};

enum class ListArrangeType { TopToBottom = 0, BottomToTop = 1, LeftToRight = 2, RightToLeft = 3 };

class LoopListView : public UIBehaviour {
public:
    using ItemProvider = std::function<LoopListItem*(LoopListView& list, int index)>;

    // The templates NewListViewItem names (a file sets "itemTemplates");
    // they are deactivated so they stay out of view.
    void SetItemTemplates(const std::vector<Ref<SceneObject>>& templates);
    void InitListView(int itemTotalCount, ItemProvider provider);
    LoopListItem* NewListViewItem(std::string_view templateName);
    void SetListItemCount(int count, bool resetPos = true);
    void RefreshAllShownItem();
    void MovePanelToItemIndex(int index, float offset);

    int itemTotalCount() const { return count_; }
    int shownItemCount() const;
    // The shown item of an index, or null.
    LoopListItem* GetShownItemByItemIndex(int index) const;
    float itemPadding() const { return itemPadding_; }
    void SetItemPadding(float p) { itemPadding_ = p; dirty_ = true; }
    float recycleMargin() const { return recycleMargin_; }
    void SetRecycleMargin(float m) { recycleMargin_ = m; dirty_ = true; }
    ListArrangeType arrangeType() const { return arrange_; }
    const LoopItemPool& pool() const { return pool_; }
    ScrollRect* scrollRect() const;

    // Brings the shown items up to date with the scroll position (LateUpdate
    // does it each frame when something moved).
    void UpdateListView();

    void Awake() override;
    void LateUpdate() override;

private:
    friend void RegisterUIComponents();
    bool vertical() const { return arrange_ == ListArrangeType::TopToBottom || arrange_ == ListArrangeType::BottomToTop; }
    float ViewSize() const;
    float ScrollOffset() const;  // how far the content has moved towards its end
    void SetScrollOffset(float offset);
    void Recompute();
    void Place(LoopListItem* item, int index);
    void Recycle(int slot);
    float EstimatedSize() const;

    std::vector<Ref<SceneObject>> itemTemplates_;
    ListArrangeType arrange_ = ListArrangeType::TopToBottom;
    float itemPadding_ = 0.0f;
    float recycleMargin_ = 100.0f;

    LoopItemPool pool_;
    ItemProvider provider_;
    int count_ = 0;
    std::vector<float> sizes_;      // per index; estimated until shown once
    std::vector<float> starts_;     // leading-edge distance of each index from the content start
    struct Shown {
        int index;
        Ref<LoopListItem> item;     // null: the provider gave none
    };
    std::vector<Shown> shown_;
    float lastOffset_ = -1e30f;
    Vector2 lastViewSize_{-1.0f};
    bool dirty_ = true;
    bool inited_ = false;
};

class LoopGridView : public UIBehaviour {
public:
    using ItemProvider = std::function<LoopListItem*(LoopGridView& grid, int index, int row, int column)>;

    void SetItemTemplates(const std::vector<Ref<SceneObject>>& templates);
    void InitGridView(int itemTotalCount, ItemProvider provider);
    LoopListItem* NewListViewItem(std::string_view templateName);
    void SetListItemCount(int count, bool resetPos = true);
    void RefreshAllShownItem();
    // Scrolls so the row of `index` sits `offset.y` below the viewport top.
    void MovePanelToItemByIndex(int index, Vector2 offset);

    int itemTotalCount() const { return count_; }
    int shownItemCount() const;
    LoopListItem* GetShownItemByItemIndex(int index) const;
    int columnCount() const { return columns_; }
    void SetColumnCount(int c) { columns_ = c < 1 ? 1 : c; dirty_ = true; }
    Vector2 itemSize() const { return itemSize_; }
    void SetItemSize(Vector2 s) { itemSize_ = s; dirty_ = true; }
    Vector2 itemPadding() const { return itemPadding_; }
    void SetItemPadding(Vector2 p) { itemPadding_ = p; dirty_ = true; }
    const LoopItemPool& pool() const { return pool_; }
    ScrollRect* scrollRect() const;

    void UpdateGridView();

    void Awake() override;
    void LateUpdate() override;

private:
    friend void RegisterUIComponents();
    int rowCount() const { return count_ <= 0 ? 0 : (count_ + columns_ - 1) / columns_; }
    void Recycle(std::size_t slot);

    std::vector<Ref<SceneObject>> itemTemplates_;
    int columns_ = 1;
    Vector2 itemSize_{100.0f, 100.0f};
    Vector2 itemPadding_{0.0f};
    float recycleMargin_ = 100.0f;

    LoopItemPool pool_;
    ItemProvider provider_;
    int count_ = 0;
    struct Shown {
        int index;
        Ref<LoopListItem> item;
    };
    std::vector<Shown> shown_;
    float lastOffset_ = -1e30f;
    Vector2 lastViewSize_{-1.0f};
    bool dirty_ = true;
};

}  // namespace Kiva
