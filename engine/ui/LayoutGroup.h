#pragma once
// Layout groups place the active children of their rectangle.
//
//   HorizontalLayoutGroup / VerticalLayoutGroup  a row / a column with
//       spacing; with childControlWidth/Height they size the children from
//       their min/preferred/flexible sizes (space beyond the preferred sizes
//       goes to flexible children; childForceExpand makes every child
//       flexible), otherwise they only place them; childAlignment places the
//       children when they do not fill the group.
//   GridLayoutGroup  cells of cellSize with spacing, filled from startCorner
//       along startAxis, with a fixed column or row count or as many as fit.
//
// Padding is in canvas units (left, right, top, bottom). Changing any
// setting, a child's activation or parenting, or the group's size marks the
// layout for rebuild (LayoutRebuilder.h). Main thread only.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBehaviour.h"

namespace Kiva {

class RectTransform;

class LayoutGroup : public UIBehaviour {
public:
    int paddingLeft() const { return paddingLeft_; }
    int paddingRight() const { return paddingRight_; }
    int paddingTop() const { return paddingTop_; }
    int paddingBottom() const { return paddingBottom_; }
    void SetPadding(int left, int right, int top, int bottom);
    TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor a);

    // Totals computed by the last CalculateLayoutInput of each axis.
    float totalMinSize(int axis) const { return totalMin_[axis]; }
    float totalPreferredSize(int axis) const { return totalPreferred_[axis]; }
    float totalFlexibleSize(int axis) const { return totalFlexible_[axis]; }

    // Layout passes (run by LayoutRebuilder): sizes bottom-up, then placement.
    virtual void CalculateLayoutInput(int axis) = 0;
    virtual void SetLayout(int axis) = 0;

    void SetDirty();
    // Rect size at the last placement; the layout phase compares it.
    Vector2 lastLayoutSize() const { return lastSize_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

    static const std::vector<LayoutGroup*>& allEnabled();

protected:
    void CollectChildren();
    float padding(int axis) const { return static_cast<float>(axis == 0 ? paddingLeft_ + paddingRight_ : paddingTop_ + paddingBottom_); }
    float paddingStart(int axis) const { return static_cast<float>(axis == 0 ? paddingLeft_ : paddingTop_); }
    float AlignmentOnAxis(int axis) const;
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    void SetTotals(float min, float preferred, float flexible, int axis);
    // Places `child` `pos` from the parent's left (axis 0) or top (axis 1)
    // edge, with `size` (a negative size keeps the child's size).
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size = -1.0f);

    std::vector<RectTransform*> rectChildren_;
    Vector2 lastSize_{-1.0f};

private:
    friend void RegisterUIComponents();
    int paddingLeft_ = 0, paddingRight_ = 0, paddingTop_ = 0, paddingBottom_ = 0;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    float totalMin_[2] = {0, 0};
    float totalPreferred_[2] = {0, 0};
    float totalFlexible_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void SetSpacing(float s);
    bool childForceExpandWidth() const { return forceExpandWidth_; }
    bool childForceExpandHeight() const { return forceExpandHeight_; }
    void SetChildForceExpand(bool width, bool height);
    bool childControlWidth() const { return controlWidth_; }
    bool childControlHeight() const { return controlHeight_; }
    void SetChildControlSize(bool width, bool height);

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    friend void RegisterUIComponents();
    void GetChildSizes(RectTransform* child, int axis, float& min, float& preferred, float& flexible) const;
    bool vertical_;
    float spacing_ = 0.0f;
    bool forceExpand(int axis) const { return axis == 0 ? forceExpandWidth_ : forceExpandHeight_; }
    bool control(int axis) const { return axis == 0 ? controlWidth_ : controlHeight_; }
    bool forceExpandWidth_ = true, forceExpandHeight_ = true;
    bool controlWidth_ = true, controlHeight_ = true;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class GridAxis { Horizontal = 0, Vertical = 1 };
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class GridLayoutGroup : public LayoutGroup {
public:
    Vector2 cellSize() const { return cellSize_; }
    void SetCellSize(Vector2 s);
    Vector2 spacing() const { return spacing_; }
    void SetSpacing(Vector2 s);
    GridCorner startCorner() const { return startCorner_; }
    void SetStartCorner(GridCorner c);
    GridAxis startAxis() const { return startAxis_; }
    void SetStartAxis(GridAxis a);
    GridConstraint constraint() const { return constraint_; }
    // count at least 1.
    void SetConstraint(GridConstraint c, int count = 2);
    int constraintCount() const { return constraintCount_; }

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;

private:
    friend void RegisterUIComponents();
    Vector2 cellSize_{100.0f, 100.0f};
    Vector2 spacing_{0.0f};
    GridCorner startCorner_ = GridCorner::UpperLeft;
    GridAxis startAxis_ = GridAxis::Horizontal;
    GridConstraint constraint_ = GridConstraint::Flexible;
    int constraintCount_ = 2;
};

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

// ContentSizeFitter: sizes its own rectangle to its min or preferred size
// (from its layout group or text) on each axis that is not Unconstrained.
class ContentSizeFitter : public UIBehaviour {
public:
    FitMode horizontalFit() const { return horizontalFit_; }
    FitMode verticalFit() const { return verticalFit_; }
    void SetHorizontalFit(FitMode m);
    void SetVerticalFit(FitMode m);
    void SetLayout(int axis);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend void RegisterUIComponents();
    FitMode horizontalFit_ = FitMode::Unconstrained;
    FitMode verticalFit_ = FitMode::Unconstrained;
};

}  // namespace Kiva
