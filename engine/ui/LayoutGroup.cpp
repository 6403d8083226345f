/*
 * Measures and places the children of row, column and grid groups, and resizes a rectangle to fit
 * its own content. For a group, CalculateLayoutInput stores the totals for an axis and SetLayout
 * then turns them into child positions and sizes. The horizontal input pass must come first,
 * because it gathers the child list that the later passes reuse. Placement goes through
 * SetChildAlongAxis, while property changes only mark the rectangle for a rebuild. Enabled groups
 * are also kept in one shared list.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "internal/UIState.h"

namespace Kiva {
namespace {

// The list holds plain pointers and owns nothing: a group enters in OnEnable and must leave in
// OnDisable, or the pointer would outlive it. As a function-local static it is built on first use.
std::vector<LayoutGroup*>& Groups() {
    static std::vector<LayoutGroup*> g;
    return g;
}

}  // namespace

// ---------------------------------------------------------------------------
// LayoutGroup

void LayoutGroup::SetPadding(int left, int right, int top, int bottom) {
    paddingLeft_ = left;
    paddingRight_ = right;
    paddingTop_ = top;
    paddingBottom_ = bottom;
    SetDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor a) {
    if (childAlignment_ == a) return;
    childAlignment_ = a;
    SetDirty();
}

void LayoutGroup::SetDirty() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void LayoutGroup::OnEnable() {
    UIBehaviour::OnEnable();
    AddUnique(Groups(), this);
    // Drops the size remembered from an earlier layout; the vertical SetLayout pass stores the
    // real one again.
    lastSize_ = Vector2(-1.0f);
    SetDirty();
}

void LayoutGroup::OnDisable() {
    EraseValue(Groups(), this);
    SetDirty();
    UIBehaviour::OnDisable();
}

void LayoutGroup::OnTransformParentChanged() { SetDirty(); }

const std::vector<LayoutGroup*>& LayoutGroup::allEnabled() { return Groups(); }

// Rebuilds the list in sibling order, which is also the placement order. Children without a
// RectTransform, inactive ones and those with ignoreLayout take up no space. The pointers are kept
// until the next horizontal input pass.
void LayoutGroup::CollectChildren() {
    rectChildren_.clear();
    for (Transform* t : GetTransform()->children()) {
        auto* rt = dynamic_cast<RectTransform*>(t);
        if (!rt || !rt->GetSceneObject()->IsActiveInHierarchy() || LayoutUtility::IsIgnored(rt)) continue;
        rectChildren_.push_back(rt);
    }
}

// Reads the anchor as a 3 by 3 table, column from the remainder and row from the quotient, giving
// 0, 0.5 or 1. Value 5 is column 2, row 1: 1.0 horizontally and 0.5 vertically.
float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment_);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Shares the unused space out by alignment. With a size of 200, content of 100, total padding 20
// and start padding 10, centring gives 10 + (200 - 120) * 0.5 = 50. Content that is too large
// makes the difference negative, so a centred block overflows on both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + padding(axis);
    const RectTransform* rt = rectTransform();
    const float available = rt ? (axis == 0 ? rt->rect().width : rt->rect().height) : 0.0f;
    return paddingStart(axis) + (available - required) * AlignmentOnAxis(axis);
}

void LayoutGroup::SetTotals(float min, float preferred, float flexible, int axis) {
    totalMin_[axis] = min;
    totalPreferred_[axis] = preferred;
    totalFlexible_[axis] = flexible;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    if (!child) return;
    // A negative size means keep the child's present size and only move it.
    if (size < 0.0f) size = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
    // Horizontal positions count from the left edge, vertical ones from the top.
    const float anchor = axis == 0 ? 0.0f : 1.0f;
    Vector2 amin = child->anchorMin(), amax = child->anchorMax();
    // Both anchors must sit on the same edge: only then does sizeDelta equal the size itself and
    // the anchored position count from that edge. The other axis is left as it was.
    if (amin[axis] != anchor || amax[axis] != anchor) {
        amin[axis] = anchor;
        amax[axis] = anchor;
        child->SetAnchorMin(amin);
        child->SetAnchorMax(amax);
    }
    Vector2 sd = child->sizeDelta();
    if (sd[axis] != size) {
        sd[axis] = size;
        child->SetSizeDelta(sd);
    }
    const float pivot = child->pivot()[axis];
    Vector2 ap = child->anchoredPosition();
    // The anchored position locates the pivot, not the edge, and y grows upwards. For pos 10, size
    // 100 and pivot 0.5 this gives 60 horizontally and -60 vertically; with pivot 1 the vertical
    // result is -10.
    const float want = axis == 0 ? pos + size * pivot : -pos - size * (1.0f - pivot);
    // Writing only on a difference leaves a child that is already in place untouched.
    if (ap[axis] != want) {
        ap[axis] = want;
        child->SetAnchoredPosition(ap);
    }
}

// ---------------------------------------------------------------------------
// Horizontal / vertical

void HorizontalOrVerticalLayoutGroup::SetSpacing(float s) {
    if (spacing_ == s) return;
    spacing_ = s;
    SetDirty();
}

void HorizontalOrVerticalLayoutGroup::SetChildForceExpand(bool width, bool height) {
    forceExpandWidth_ = width;
    forceExpandHeight_ = height;
    SetDirty();
}

void HorizontalOrVerticalLayoutGroup::SetChildControlSize(bool width, bool height) {
    controlWidth_ = width;
    controlHeight_ = height;
    SetDirty();
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, float& min, float& preferred,
                                                     float& flexible) const {
    // Without size control the child's own size serves as both minimum and preferred, so it
    // neither shrinks nor grows.
    if (!control(axis)) {
        min = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
        preferred = min;
        flexible = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Forced expansion gives even an uncontrolled child a share of the surplus. Its slot widens,
    // but SetLayout leaves its size alone and aligns it within the slot.
    if (forceExpand(axis)) flexible = std::max(flexible, 1.0f);
}

// Children add up along the group's main axis, while across it the largest one decides. For axis 1
// this relies on the child list gathered by the axis 0 call.
void HorizontalOrVerticalLayoutGroup::CalculateLayoutInput(int axis) {
    if (axis == 0) CollectChildren();
    const float pad = padding(axis);
    float totalMin = pad, totalPreferred = pad, totalFlexible = 0.0f;
    // True when the axis runs across the group: horizontal for a column, vertical for a row.
    const bool alongOther = vertical_ ^ (axis == 1);
    for (RectTransform* child : rectChildren_) {
        float mn, pr, fl;
        GetChildSizes(child, axis, mn, pr, fl);
        if (alongOther) {
            totalMin = std::max(mn + pad, totalMin);
            totalPreferred = std::max(pr + pad, totalPreferred);
            totalFlexible = std::max(fl, totalFlexible);
        } else {
            totalMin += mn + spacing_;
            totalPreferred += pr + spacing_;
            totalFlexible += fl;
        }
    }
    // The loop adds a gap after each child, so the last one is taken back. Padding 20, minimums 50
    // and 30 and spacing 5 give 20 + 55 + 35 - 5 = 105. An empty group added no gap and stays at
    // its padding.
    if (!alongOther && !rectChildren_.empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetTotals(totalMin, totalPreferred, totalFlexible, axis);
}

// Needs the totals from CalculateLayoutInput for the same axis, since the main-axis branch divides
// space by them.
void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const float size = axis == 0 ? rt->rect().width : rt->rect().height;
    const bool alongOther = vertical_ ^ (axis == 1);
    const float alignment = AlignmentOnAxis(axis);
    if (alongOther) {
        const float inner = size - padding(axis);
        for (RectTransform* child : rectChildren_) {
            float mn, pr, fl;
            GetChildSizes(child, axis, mn, pr, fl);
            const float required = std::clamp(inner, mn, fl > 0.0f ? size : pr);
            const float start = GetStartOffset(axis, required);
            if (control(axis)) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                // The child keeps its own size and is aligned within its slot: a 60 wide child in
                // a slot of 100, centred, moves in by 20.
                const float own = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
                SetChildAlongAxis(child, axis, start + (required - own) * alignment);
            }
        }
    } else {
        float pos = paddingStart(axis);
        float flexMultiplier = 0.0f;
        const float surplus = size - totalPreferredSize(axis);
        if (surplus > 0.0f) {
            // With nobody to take the surplus, the whole block is shifted by the alignment.
            // Padding is subtracted here because GetStartOffset adds it again. Otherwise the
            // surplus is split by weight: 100 spare over a total flexible of 2 gives 50 per unit.
            if (totalFlexibleSize(axis) == 0.0f) pos = GetStartOffset(axis, totalPreferredSize(axis) - padding(axis));
            else if (totalFlexibleSize(axis) > 0.0f) flexMultiplier = surplus / totalFlexibleSize(axis);
        }
        float minMaxLerp = 0.0f;
        // Below the preferred total, children shrink towards their minimums at the same rate. With
        // totals of 100 and 200 and a size of 150 the factor is 0.5, so a child of 40 to 80 gets
        // 60. The test avoids a division by zero when the totals match.
        if (totalMinSize(axis) != totalPreferredSize(axis))
            minMaxLerp = std::clamp((size - totalMinSize(axis)) / (totalPreferredSize(axis) - totalMinSize(axis)), 0.0f, 1.0f);
        for (RectTransform* child : rectChildren_) {
            float mn, pr, fl;
            GetChildSizes(child, axis, mn, pr, fl);
            float childSize = mn + (pr - mn) * minMaxLerp;
            childSize += fl * flexMultiplier;
            if (control(axis)) {
                SetChildAlongAxis(child, axis, pos, childSize);
            } else {
                const float own = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
                SetChildAlongAxis(child, axis, pos + (childSize - own) * alignment);
            }
            // Advances by the slot, not by the child's own size, so uncontrolled children still
            // leave room for their expanded slots.
            pos += childSize + spacing_;
        }
    }
    if (axis == 1) lastSize_ = rt->rect().size();
}

// ---------------------------------------------------------------------------
// Grid

void GridLayoutGroup::SetCellSize(Vector2 s) {
    if (cellSize_ == s) return;
    cellSize_ = s;
    SetDirty();
}

void GridLayoutGroup::SetSpacing(Vector2 s) {
    if (spacing_ == s) return;
    spacing_ = s;
    SetDirty();
}

void GridLayoutGroup::SetStartCorner(GridCorner c) {
    startCorner_ = c;
    SetDirty();
}

void GridLayoutGroup::SetStartAxis(GridAxis a) {
    startAxis_ = a;
    SetDirty();
}

void GridLayoutGroup::SetConstraint(GridConstraint c, int count) {
    constraint_ = c;
    // A count below 1 is raised to 1, as the count later serves as a divisor.
    constraintCount_ = std::max(1, count);
    SetDirty();
}

void GridLayoutGroup::CalculateLayoutInput(int axis) {
    // Only the vertical branch uses this count. The horizontal one gathers the children anew and
    // has to count them again.
    const int n = static_cast<int>(rectChildren_.size());
    const int cc = std::max(1, constraintCount_);
    if (axis == 0) {
        CollectChildren();
        const int count = static_cast<int>(rectChildren_.size());
        int minColumns = 1, preferredColumns = 1;
        if (constraint_ == GridConstraint::FixedColumnCount) {
            minColumns = preferredColumns = cc;
        } else if (constraint_ == GridConstraint::FixedRowCount) {
            // Rounds up to whole columns: 7 children in 3 rows need 3. The small subtraction keeps
            // float error from pushing an exact quotient up by one.
            minColumns = preferredColumns = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(cc) - 0.001f));
        } else {
            minColumns = 1;
            // Aims for a roughly square grid: 10 children prefer 4 columns, while the minimum
            // stays at 1.
            preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        }
        const float pad = padding(0);
        // Each column brings a gap and one is taken off: 3 columns of 100 with spacing 10 and
        // padding 20 give 20 + 330 - 10 = 340. The flexible total of -1 is read as 0 by
        // LayoutUtility.
        SetTotals(pad + (cellSize_.x + spacing_.x) * static_cast<float>(minColumns) - spacing_.x,
                  pad + (cellSize_.x + spacing_.x) * static_cast<float>(preferredColumns) - spacing_.x, -1.0f, 0);
        return;
    }
    int minRows = 1;
    if (constraint_ == GridConstraint::FixedColumnCount) {
        minRows = static_cast<int>(std::ceil(static_cast<float>(n) / static_cast<float>(cc) - 0.001f));
    } else if (constraint_ == GridConstraint::FixedRowCount) {
        minRows = cc;
    } else {
        // The row count depends on the rectangle's actual width, so the horizontal layout must be
        // applied before this pass.
        const RectTransform* rt = rectTransform();
        const float width = rt ? rt->rect().width : 0.0f;
        const int cellCountX = std::max(1, static_cast<int>(std::floor((width - padding(0) + spacing_.x + 0.001f) / (cellSize_.x + spacing_.x))));
        minRows = static_cast<int>(std::ceil(static_cast<float>(n) / static_cast<float>(cellCountX)));
    }
    const float space = padding(1) + (cellSize_.y + spacing_.y) * static_cast<float>(minRows) - spacing_.y;
    SetTotals(space, space, -1.0f, 1);
}

void GridLayoutGroup::SetLayout(int axis) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    if (axis == 0) return;  // both axes are placed in the vertical pass
    const int n = static_cast<int>(rectChildren_.size());
    const float width = rt->rect().width, height = rt->rect().height;
    const int cc = std::max(1, constraintCount_);
    int cellCountX = 1, cellCountY = 1;
    if (constraint_ == GridConstraint::FixedColumnCount) {
        cellCountX = cc;
        // Rounds up in whole numbers: 7 children in 3 columns make 2 + 1 = 3 rows. When they all
        // fit in one row, the count stays at 1.
        if (n > cellCountX) cellCountY = n / cellCountX + (n % cellCountX > 0 ? 1 : 0);
    } else if (constraint_ == GridConstraint::FixedRowCount) {
        cellCountY = cc;
        if (n > cellCountY) cellCountX = n / cellCountY + (n % cellCountY > 0 ? 1 : 0);
    } else {
        cellCountX = cellSize_.x + spacing_.x <= 0.0f ? INT_MAX
                     : std::max(1, static_cast<int>(std::floor((width - padding(0) + spacing_.x + 0.001f) / (cellSize_.x + spacing_.x))));
        cellCountY = cellSize_.y + spacing_.y <= 0.0f ? INT_MAX
                     : std::max(1, static_cast<int>(std::floor((height - padding(1) + spacing_.y + 0.001f) / (cellSize_.y + spacing_.y))));
    }
    const int cornerX = static_cast<int>(startCorner_) % 2;
    const int cornerY = static_cast<int>(startCorner_) / 2;
    // perMain is how many children go in a line before it wraps. The actual counts are cut down to
    // the cells in use, so alignment works on the occupied block: 2 children where 5 columns fit
    // are centred as 2 columns.
    int perMain, actualX, actualY;
    auto ceilDiv = [](int a, int b) { return b <= 0 ? 1 : (a + b - 1) / b; };
    if (startAxis_ == GridAxis::Horizontal) {
        perMain = cellCountX;
        actualX = std::clamp(cellCountX, 1, std::max(1, n));
        actualY = std::clamp(cellCountY, 1, std::max(1, ceilDiv(n, perMain)));
    } else {
        perMain = cellCountY;
        actualY = std::clamp(cellCountY, 1, std::max(1, n));
        actualX = std::clamp(cellCountX, 1, std::max(1, ceilDiv(n, perMain)));
    }
    const Vector2 required(static_cast<float>(actualX) * cellSize_.x + static_cast<float>(actualX - 1) * spacing_.x,
                           static_cast<float>(actualY) * cellSize_.y + static_cast<float>(actualY - 1) * spacing_.y);
    const Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < n; ++i) {
        int px, py;
        if (startAxis_ == GridAxis::Horizontal) {
            px = i % perMain;
            py = i / perMain;
        } else {
            px = i / perMain;
            py = i % perMain;
        }
        // Starting from the far side mirrors the index within the used cells: with 3 columns,
        // column 0 becomes 2.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        RectTransform* child = rectChildren_[static_cast<std::size_t>(i)];
        // Every child gets exactly the cell size; its own minimum, preferred and flexible sizes
        // are not consulted.
        SetChildAlongAxis(child, 0, start.x + (cellSize_.x + spacing_.x) * static_cast<float>(px), cellSize_.x);
        SetChildAlongAxis(child, 1, start.y + (cellSize_.y + spacing_.y) * static_cast<float>(py), cellSize_.y);
    }
    lastSize_ = rt->rect().size();
}

// ---------------------------------------------------------------------------
// ContentSizeFitter

void ContentSizeFitter::SetHorizontalFit(FitMode m) {
    horizontalFit_ = m;
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void ContentSizeFitter::SetVerticalFit(FitMode m) {
    verticalFit_ = m;
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

// Reads the sizes through LayoutUtility, so a group on the same object must have its totals for
// this axis ready first. An unconstrained axis is left alone.
void ContentSizeFitter::SetLayout(int axis) {
    RectTransform* rt = rectTransform();
    const FitMode fit = axis == 0 ? horizontalFit_ : verticalFit_;
    if (!rt || fit == FitMode::Unconstrained) return;
    const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    // The size along a stretched axis is the parent's share plus the delta.
    const float current = axis == 0 ? rt->rect().width : rt->rect().height;
    // The tolerance ignores float noise, which would otherwise cause another size change.
    if (std::fabs(current - size) < 1e-4f) return;
    Vector2 sd = rt->sizeDelta();
    // Adding the difference works for any anchors, because the parent's share stays the same. A
    // stretched width of 300 with delta -20 that should be 200 gets delta -120.
    sd[axis] += size - current;
    rt->SetSizeDelta(sd);
}

void ContentSizeFitter::OnEnable() {
    UIBehaviour::OnEnable();
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void ContentSizeFitter::OnDisable() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
    UIBehaviour::OnDisable();
}

}  // namespace Kiva
