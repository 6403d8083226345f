/*
 * Shows long scroll lists with few item objects: entries near the viewport get an item from the
 * provider, and those that leave the window return to a pool. In both views the update compares
 * scroll offset and viewport size with the last ones, sizes the content, recycles, then fills the
 * gaps through the provider, which is expected to call NewListViewItem. The list keeps a size and
 * start per index and repeats its pass when measured sizes differ from the estimates; the grid
 * computes cell positions directly from row and column.
 */
#include "engine/ui/LoopListView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace Kiva {
namespace {

constexpr int kMaxSettlePasses = 4;  // re-placement passes when shown items change size

std::string PathOf(const Component* c) { return c && c->GetSceneObject() ? c->GetSceneObject()->hierarchyPath() : std::string(); }

}  // namespace

// ---------------------------------------------------------------------------
// Pool

LoopListItem* LoopItemPool::Take(std::string_view name, RectTransform* parent, const Component* owner) {
    for (Idle& idle : idle_) {
        if (idle.name != name) continue;
        // The item given back last is reused first. References that have become null are dropped
        // on the way, and if none is left a new copy is made below.
        while (!idle.items.empty()) {
            Ref<LoopListItem> r = idle.items.back();
            idle.items.pop_back();
            if (LoopListItem* item = r.Get()) {
                item->GetSceneObject()->SetActive(true);
                return item;
            }
        }
    }
    SceneObject* tmpl = nullptr;
    for (const auto& t : templates_)
        if (t != nullptr && t->Name() == name) {
            tmpl = t.Get();
            break;
        }
    if (!tmpl) {
        Log::Error("LoopListView: no item template named '" + std::string(name) + "' (object " + PathOf(owner) + ")", owner);
        return nullptr;
    }
    SceneObject* copy = Instantiate(tmpl, parent, false);
    if (!copy) return nullptr;
    auto* item = copy->GetComponent<LoopListItem>();
    if (!item) item = copy->AddComponent<LoopListItem>();
    // Give files the item under this name, so it must be set before the item can be recycled.
    item->templateName_ = std::string(name);
    copy->SetActive(true);
    ++created_;
    return item;
}

void LoopItemPool::Give(LoopListItem* item) {
    if (!item) return;
    // The item is only deactivated and keeps its parent; Take uses its parent argument for new
    // copies alone.
    item->GetSceneObject()->SetActive(false);
    for (Idle& idle : idle_)
        if (idle.name == item->templateName_) {
            idle.items.emplace_back(item);
            return;
        }
    idle_.push_back(Idle{item->templateName_, {Ref<LoopListItem>(item)}});
}

int LoopItemPool::idleCount() const {
    int n = 0;
    for (const Idle& idle : idle_)
        for (const auto& r : idle.items)
            if (r != nullptr) ++n;
    return n;
}

// ---------------------------------------------------------------------------
// LoopListView

ScrollRect* LoopListView::scrollRect() const { return GetSceneObject()->GetComponent<ScrollRect>(); }

void LoopListView::Awake() {
    UIBehaviour::Awake();
    // Templates already held in the field go through the setter too, so the pool knows them and
    // they are hidden.
    SetItemTemplates(itemTemplates_);
}

void LoopListView::SetItemTemplates(const std::vector<Ref<SceneObject>>& templates) {
    itemTemplates_ = templates;
    pool_.SetTemplates(itemTemplates_);
    // Templates under the content stay out of view.
    for (auto& t : itemTemplates_)
        if (t != nullptr) t->SetActive(false);
}

void LoopListView::InitListView(int itemTotalCount, ItemProvider provider) {
    provider_ = std::move(provider);
    // Must be set before SetListItemCount, whose closing UpdateListView returns at once otherwise.
    inited_ = true;
    if (ScrollRect* s = scrollRect()) {
        s->SetHorizontal(!vertical());
        s->SetVertical(vertical());
    }
    SetListItemCount(itemTotalCount, true);
}

LoopListItem* LoopListView::NewListViewItem(std::string_view templateName) {
    ScrollRect* s = scrollRect();
    RectTransform* content = s ? s->content() : nullptr;
    if (!content) {
        Log::Error("LoopListView: no scroll rect content (object " + PathOf(this) + ")", this);
        return nullptr;
    }
    LoopListItem* item = pool_.Take(templateName, content, this);
    if (item) {
        item->list_ = this;
        item->grid_ = nullptr;
    }
    return item;
}

float LoopListView::EstimatedSize() const {
    for (const auto& t : itemTemplates_)
        if (t != nullptr)
            if (const RectTransform* rt = t->GetRectTransform()) {
                const float s = vertical() ? rt->rect().height : rt->rect().width;
                if (s > 0.0f) return s;
            }
    return 100.0f;
}

float LoopListView::ViewSize() const {
    const ScrollRect* s = scrollRect();
    const RectTransform* v = s ? s->viewport() : nullptr;
    if (!v) return 0.0f;
    return vertical() ? v->rect().height : v->rect().width;
}

// Turns the content position into a distance that grows towards the end of the list, whatever the
// arrangement. In a BottomToTop list, for example, an anchored y of -50 gives an offset of 50.
// SetScrollOffset applies the same signs in reverse.
float LoopListView::ScrollOffset() const {
    const ScrollRect* s = scrollRect();
    const RectTransform* c = s ? s->content() : nullptr;
    if (!c) return 0.0f;
    const Vector2 p = c->anchoredPosition();
    switch (arrange_) {
        case ListArrangeType::TopToBottom: return p.y;
        case ListArrangeType::BottomToTop: return -p.y;
        case ListArrangeType::LeftToRight: return -p.x;
        case ListArrangeType::RightToLeft: return p.x;
    }
    return 0.0f;
}

void LoopListView::SetScrollOffset(float offset) {
    ScrollRect* s = scrollRect();
    RectTransform* c = s ? s->content() : nullptr;
    if (!c) return;
    Vector2 p = c->anchoredPosition();
    switch (arrange_) {
        case ListArrangeType::TopToBottom: p.y = offset; break;
        case ListArrangeType::BottomToTop: p.y = -offset; break;
        case ListArrangeType::LeftToRight: p.x = -offset; break;
        case ListArrangeType::RightToLeft: p.x = offset; break;
    }
    if (p != c->anchoredPosition()) c->SetAnchoredPosition(p);
    // Ends any scroll motion still running, which would otherwise carry the content away from the
    // new offset.
    s->StopMovement();
}

// Rebuilds the start of each index from sizes_ and fits the content to the total. Sizes 100 and 50
// with padding 10 give starts 0 and 110 and a total of 160, since no padding follows the last
// item. It must run after a change to sizes_ and before starts_ is read.
void LoopListView::Recompute() {
    starts_.resize(sizes_.size());
    float pos = 0.0f;
    for (std::size_t i = 0; i < sizes_.size(); ++i) {
        starts_[i] = pos;
        pos += sizes_[i] + itemPadding_;
    }
    const float total = sizes_.empty() ? 0.0f : pos - itemPadding_;
    ScrollRect* s = scrollRect();
    RectTransform* c = s ? s->content() : nullptr;
    if (!c) return;
    // The content's extent along the list axis (beyond its anchors' share).
    const float current = vertical() ? c->rect().height : c->rect().width;
    if (std::fabs(current - total) > 1e-3f) {
        Vector2 sd = c->sizeDelta();
        // Only the difference is added, because with stretched anchors sizeDelta is not the size
        // itself but what is added to the anchors' share.
        sd[vertical() ? 1 : 0] += total - current;
        c->SetSizeDelta(sd);
    }
}

// Positions an item along the list axis only; the other axis keeps its anchors and position. The
// index must be below count_, with starts_ up to date.
void LoopListView::Place(LoopListItem* item, int index) {
    RectTransform* rt = item->rectTransform();
    if (!rt) return;
    const int axis = vertical() ? 1 : 0;
    const float start = starts_[static_cast<std::size_t>(index)];
    const float size = sizes_[static_cast<std::size_t>(index)];
    const bool fromEnd = arrange_ == ListArrangeType::TopToBottom || arrange_ == ListArrangeType::RightToLeft;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    Vector2 amin = rt->anchorMin(), amax = rt->anchorMax();
    if (amin[axis] != anchor || amax[axis] != anchor) {
        amin[axis] = amax[axis] = anchor;
        rt->SetAnchorMin(amin);
        rt->SetAnchorMax(amax);
    }
    const float pivot = rt->pivot()[axis];
    Vector2 ap = rt->anchoredPosition();
    // The anchored position refers to the pivot, so the pivot's share of the size is included.
    // With start 110, size 50 and pivot 0.5, TopToBottom gives -(110 + 25) = -135 from the top,
    // and BottomToTop gives 135 from the bottom.
    const float want = fromEnd ? -(start + size * (1.0f - pivot)) : start + size * pivot;
    if (ap[axis] != want) {
        ap[axis] = want;
        rt->SetAnchoredPosition(ap);
    }
}

// Frees one entry of shown_, returning its item, if there is one, to the pool. Later slots move
// down by one, so loops that recycle run from the back.
void LoopListView::Recycle(int slot) {
    Shown& s = shown_[static_cast<std::size_t>(slot)];
    if (LoopListItem* item = s.item.Get()) {
        item->itemIndex_ = -1;
        pool_.Give(item);
    }
    shown_.erase(shown_.begin() + slot);
}

void LoopListView::UpdateListView() {
    if (!inited_) return;
    const ScrollRect* s = scrollRect();
    const RectTransform* v = s ? s->viewport() : nullptr;
    const Vector2 viewSize = v ? v->rect().size() : Vector2(0.0f);
    if (!dirty_ && ScrollOffset() == lastOffset_ && viewSize == lastViewSize_) return;
    // Cleared before the provider runs, so a setter called from the provider marks the list for
    // another update.
    dirty_ = false;
    lastViewSize_ = viewSize;
    const int axis = vertical() ? 1 : 0;
    Recompute();
    // Measured sizes move the starts, which can bring other indices into the window, so the pass
    // repeats until no new size turns up or the limit is reached.
    for (int pass = 0; pass < kMaxSettlePasses; ++pass) {
        const float offset = ScrollOffset();
        // The window in list distance: offset 300, a view of 600 and a margin of 100 give 200 to
        // 1000.
        const float lo = offset - recycleMargin_, hi = offset + ViewSize() + recycleMargin_;
        for (int i = static_cast<int>(shown_.size()) - 1; i >= 0; --i) {
            const int idx = shown_[static_cast<std::size_t>(i)].index;
            // The count test comes first because starts_ and sizes_ have no entry for an index
            // past the end.
            if (idx >= count_ || starts_[static_cast<std::size_t>(idx)] + sizes_[static_cast<std::size_t>(idx)] <= lo ||
                starts_[static_cast<std::size_t>(idx)] >= hi)
                Recycle(i);
        }
        bool resized = false;
        // First index whose far edge reaches into the window.
        int first = static_cast<int>(std::lower_bound(starts_.begin(), starts_.end(), lo) - starts_.begin());
        // The search finds the first start at or past lo, but the item before it may still reach
        // across. With starts 0, 110, 220, sizes of 100 and lo = 150 it finds 2, and stepping back
        // gives 1, which covers 110 to 210.
        if (first > 0) --first;
        // Items touching the window's edge only are not in view.
        for (int idx = first; idx < count_ && starts_[static_cast<std::size_t>(idx)] < hi; ++idx) {
            if (starts_[static_cast<std::size_t>(idx)] + sizes_[static_cast<std::size_t>(idx)] <= lo) continue;
            const bool already = std::any_of(shown_.begin(), shown_.end(), [idx](const Shown& x) { return x.index == idx; });
            if (already) continue;
            LoopListItem* item = provider_ ? provider_(*this, idx) : nullptr;
            // The slot is kept even for a null item, so the provider is not asked again on each
            // update while the index stays in the window. Entries are in order of arrival, not of
            // index.
            shown_.push_back(Shown{idx, Ref<LoopListItem>(item)});
            if (!item) continue;
            item->itemIndex_ = idx;
            item->list_ = this;
            if (const RectTransform* rt = item->rectTransform()) {
                const float size = axis == 1 ? rt->rect().height : rt->rect().width;
                // The real size replaces the estimate when the item arrives. The starts used by
                // this loop stay as they were until Recompute below.
                if (std::fabs(size - sizes_[static_cast<std::size_t>(idx)]) > 1e-3f) {
                    sizes_[static_cast<std::size_t>(idx)] = size;
                    resized = true;
                }
            }
        }
        if (resized) Recompute();
        // Items shown earlier are placed again as well, since a new size before them shifts their
        // start.
        for (const Shown& sh : shown_)
            if (LoopListItem* item = sh.item.Get()) Place(item, sh.index);
        if (!resized) break;
    }
    lastOffset_ = ScrollOffset();
}

void LoopListView::LateUpdate() { UpdateListView(); }

void LoopListView::SetListItemCount(int count, bool resetPos) {
    count_ = std::max(0, count);
    // Sizes already learnt for the remaining indices survive; added indices begin with the
    // estimate.
    sizes_.resize(static_cast<std::size_t>(count_), EstimatedSize());
    for (int i = static_cast<int>(shown_.size()) - 1; i >= 0; --i)
        if (shown_[static_cast<std::size_t>(i)].index >= count_) Recycle(i);
    if (resetPos) SetScrollOffset(0.0f);
    dirty_ = true;
    UpdateListView();
}

void LoopListView::RefreshAllShownItem() {
    // Going from the back suits the pool's last-in, first-out order: with one template and indices
    // 5, 6, 7 shown in that order, 5 is given back last and its object is the first one handed out
    // again.
    for (int i = static_cast<int>(shown_.size()) - 1; i >= 0; --i) Recycle(i);
    dirty_ = true;
    UpdateListView();
}

void LoopListView::MovePanelToItemIndex(int index, float offset) {
    if (count_ <= 0) return;
    index = std::clamp(index, 0, count_ - 1);
    for (int pass = 0; pass < 2; ++pass) {
        Recompute();
        const float total = starts_.back() + sizes_.back();
        // The clamp keeps the target within the scroll range. A start of 500 with offset 20 asks
        // for 480, but a total of 1000 in a view of 600 allows at most 400.
        const float target = std::clamp(starts_[static_cast<std::size_t>(index)] - offset, 0.0f, std::max(0.0f, total - ViewSize()));
        SetScrollOffset(target);
        dirty_ = true;
        UpdateListView();  // may learn real sizes; the second pass lands on them
    }
}

int LoopListView::shownItemCount() const {
    int n = 0;
    for (const Shown& s : shown_)
        if (s.item != nullptr) ++n;
    return n;
}

// Null means either that the index is not in the window or that the provider gave no item for it.
LoopListItem* LoopListView::GetShownItemByItemIndex(int index) const {
    for (const Shown& s : shown_)
        if (s.index == index) return s.item.Get();
    return nullptr;
}

// ---------------------------------------------------------------------------
// LoopGridView

ScrollRect* LoopGridView::scrollRect() const { return GetSceneObject()->GetComponent<ScrollRect>(); }

void LoopGridView::Awake() {
    UIBehaviour::Awake();
    SetItemTemplates(itemTemplates_);
}

void LoopGridView::SetItemTemplates(const std::vector<Ref<SceneObject>>& templates) {
    itemTemplates_ = templates;
    pool_.SetTemplates(itemTemplates_);
    for (auto& t : itemTemplates_)
        if (t != nullptr) t->SetActive(false);
}

void LoopGridView::InitGridView(int itemTotalCount, ItemProvider provider) {
    // The provider also serves as the ready flag: UpdateGridView does nothing while it is empty.
    provider_ = std::move(provider);
    if (ScrollRect* s = scrollRect()) {
        s->SetHorizontal(false);
        s->SetVertical(true);
    }
    SetListItemCount(itemTotalCount, true);
}

LoopListItem* LoopGridView::NewListViewItem(std::string_view templateName) {
    ScrollRect* s = scrollRect();
    RectTransform* content = s ? s->content() : nullptr;
    if (!content) {
        Log::Error("LoopGridView: no scroll rect content (object " + PathOf(this) + ")", this);
        return nullptr;
    }
    LoopListItem* item = pool_.Take(templateName, content, this);
    if (item) {
        // Set on reused items as well as new ones, so that an item names exactly one parent view.
        item->grid_ = this;
        item->list_ = nullptr;
    }
    return item;
}

void LoopGridView::Recycle(std::size_t slot) {
    if (LoopListItem* item = shown_[slot].item.Get()) {
        item->itemIndex_ = -1;
        pool_.Give(item);
    }
    shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(slot));
}

// Needs one pass only, unlike the list, because cells share one size and the visible rows follow
// from the offset by division.
void LoopGridView::UpdateGridView() {
    if (!provider_) return;
    ScrollRect* s = scrollRect();
    RectTransform* content = s ? s->content() : nullptr;
    const RectTransform* v = s ? s->viewport() : nullptr;
    if (!content || !v) return;
    const Vector2 viewSize = v->rect().size();
    const float offset = content->anchoredPosition().y;
    if (!dirty_ && offset == lastOffset_ && viewSize == lastViewSize_) return;
    dirty_ = false;
    lastViewSize_ = viewSize;
    const float rowH = itemSize_.y + itemPadding_.y;
    const int rows = rowCount();
    // Each row counts its padding, so the one after the last row is taken off again.
    const float total = rows > 0 ? static_cast<float>(rows) * rowH - itemPadding_.y : 0.0f;
    const float current = content->rect().height;
    if (std::fabs(current - total) > 1e-3f) {
        Vector2 sd = content->sizeDelta();
        sd.y += total - current;
        content->SetSizeDelta(sd);
    }
    const float lo = offset - recycleMargin_, hi = offset + viewSize.y + recycleMargin_;
    const int firstRow = std::max(0, static_cast<int>(std::floor(lo / rowH)));
    // A row that merely starts at hi is left out. With rowH 110, lo 200 and hi 800 the rows are 1
    // to 7; with hi 770 the last is 6, as row 7 starts at 770. An empty grid gives -1, so no row
    // is filled.
    const int lastRow = std::min(rows - 1, static_cast<int>(std::ceil(hi / rowH)) - 1);
    for (std::size_t i = shown_.size(); i-- > 0;) {
        const int row = shown_[i].index / columns_;
        if (shown_[i].index >= count_ || row < firstRow || row > lastRow) Recycle(i);
    }
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = 0; col < columns_; ++col) {
            const int idx = row * columns_ + col;
            // The last row may be partly filled: 10 items in 4 columns end at column 1 of row 2.
            if (idx >= count_) break;
            if (std::any_of(shown_.begin(), shown_.end(), [idx](const Shown& x) { return x.index == idx; })) continue;
            LoopListItem* item = provider_(*this, idx, row, col);
            shown_.push_back(Shown{idx, Ref<LoopListItem>(item)});
            if (!item) continue;
            item->itemIndex_ = idx;
            item->row_ = row;
            item->column_ = col;
            item->grid_ = this;
            if (RectTransform* rt = item->rectTransform()) {
                rt->SetAnchorMin({0.0f, 1.0f});
                rt->SetAnchorMax({0.0f, 1.0f});
                const Vector2 pv = rt->pivot();
                // Cells are anchored to the content's top left corner and y runs downwards as
                // negative values. With 100 by 100 cells, padding 10 and a centred pivot, row 1,
                // column 2 lands at x = 220 + 50 = 270 and y = -(110 + 50) = -160.
                const float x = static_cast<float>(col) * (itemSize_.x + itemPadding_.x) + itemSize_.x * pv.x;
                const float y = -(static_cast<float>(row) * rowH + itemSize_.y * (1.0f - pv.y));
                rt->SetAnchoredPosition({x, y});
            }
        }
    lastOffset_ = content->anchoredPosition().y;
}

void LoopGridView::LateUpdate() { UpdateGridView(); }

void LoopGridView::SetListItemCount(int count, bool resetPos) {
    count_ = std::max(0, count);
    for (std::size_t i = shown_.size(); i-- > 0;)
        if (shown_[i].index >= count_) Recycle(i);
    // Only y is reset, as the grid scrolls vertically; the content keeps its x.
    if (resetPos)
        if (ScrollRect* s = scrollRect(); s && s->content()) {
            Vector2 p = s->content()->anchoredPosition();
            p.y = 0.0f;
            s->content()->SetAnchoredPosition(p);
            s->StopMovement();
        }
    dirty_ = true;
    UpdateGridView();
}

void LoopGridView::RefreshAllShownItem() {
    for (std::size_t i = shown_.size(); i-- > 0;) Recycle(i);
    // Needed because neither the offset nor the view size has changed, and the update would return
    // before asking the provider again.
    dirty_ = true;
    UpdateGridView();
}

void LoopGridView::MovePanelToItemByIndex(int index, Vector2 offset) {
    ScrollRect* s = scrollRect();
    RectTransform* content = s ? s->content() : nullptr;
    const RectTransform* v = s ? s->viewport() : nullptr;
    if (!content || !v || count_ <= 0) return;
    index = std::clamp(index, 0, count_ - 1);
    const float rowH = itemSize_.y + itemPadding_.y;
    const float total = static_cast<float>(rowCount()) * rowH - itemPadding_.y;
    // Scrolls by whole rows, using only offset.y. Index 10 in 4 columns is row 2, so rowH 110 and
    // an offset of 20 give 220 - 20 = 200, then clamped to the scroll range.
    const float target = std::clamp(static_cast<float>(index / columns_) * rowH - offset.y, 0.0f, std::max(0.0f, total - v->rect().height));
    Vector2 p = content->anchoredPosition();
    p.y = target;
    content->SetAnchoredPosition(p);
    s->StopMovement();
    dirty_ = true;
    UpdateGridView();
}

int LoopGridView::shownItemCount() const {
    int n = 0;
    for (const Shown& s : shown_)
        if (s.item != nullptr) ++n;
    return n;
}

LoopListItem* LoopGridView::GetShownItemByItemIndex(int index) const {
    for (const Shown& s : shown_)
        if (s.index == index) return s.item.Get();
    return nullptr;
}

}  // namespace Kiva
