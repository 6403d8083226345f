// Layout groups, layout elements and content size fitters.
#include <gtest/gtest.h>

#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace Kiva;
using Tavo::Testing::UiFixture;

namespace {

class LayoutTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas_ = MakeCanvas("Root");
    }
    // A child with a layout element giving its preferred (and flexible) height.
    RectTransform* Item(const char* name, Transform* parent, float preferredH, float flexibleH = -1.0f) {
        RectTransform* rt = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50});
        auto* le = rt->GetSceneObject()->AddComponent<LayoutElement>();
        le->SetPreferredHeight(preferredH);
        // With the default of -1 an item claims no share of the surplus, as A and C show in the
        // column test.
        le->SetFlexibleHeight(flexibleH);
        return rt;
    }
    // Local rectangle of `rt` in its parent's space: x, y of the bottom-left corner.
    static Rect InParent(const RectTransform* rt) {
        // rect() is measured from the pivot and localPosition places the pivot in the parent, so
        // their sum is the corner. A 280 x 100 item with a centred pivot at (0, 140) gives (-140,
        // 90). Rotation and scale are not taken into account.
        const Rect r = rt->rect();
        const Vector3 p = rt->localPosition();
        return Rect{p.x + r.x, p.y + r.y, r.width, r.height};
    }
    Canvas* canvas_ = nullptr;
};

void ExpectRect(Rect got, Rect want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

}  // namespace

TEST_F(LayoutTest, VerticalGroupSizesChildrenAndGivesTheSurplusToFlexibleOnes) {
    // Column of 300 x 400 (pivot centre: spans y -200..200) with padding 10 and spacing 5.
    RectTransform* col = MakeRect("Col", canvas_->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 400});
    auto* group = col->GetSceneObject()->AddComponent<VerticalLayoutGroup>();
    group->SetPadding(10, 10, 10, 10);
    group->SetSpacing(5);
    // Expand across the width but not the height. Forcing the height too would give A and C a part
    // of the surplus that is meant for B.
    group->SetChildForceExpand(true, false);
    RectTransform* a = Item("A", col, 100);
    RectTransform* b = Item("B", col, 50, 1);  // takes the surplus
    RectTransform* c = Item("C", col, 60);
    Frames(1);
    // Surplus: 400 - (20 + 100 + 50 + 60 + 10) = 160, all to B.
    ExpectRect(InParent(a), {-140, 200 - 10 - 100, 280, 100}, "A");
    // B starts 10 + 100 + 5 = 115 below the top and is 50 + 160 = 210 high, so C starts at 115 +
    // 210 + 5 = 330 and ends 10 above the bottom edge, which is the padding.
    ExpectRect(InParent(b), {-140, 200 - 115 - 210, 280, 210}, "B");
    ExpectRect(InParent(c), {-140, 200 - 330 - 60, 280, 60}, "C");
    // Axis 1 is vertical. The sum is 20 padding + 210 of preferred heights + 10 spacing; the
    // surplus handed to B does not count.
    EXPECT_FLOAT_EQ(group->totalPreferredSize(1), 240.0f);

    // A deactivated child leaves the layout at the next pass.
    b->GetSceneObject()->SetActive(false);
    LayoutRebuilder::MarkLayoutForRebuild(col);
    Frames(1);
    // C moves up into B's place with a single gap left above it. No flexible child remains, so C
    // keeps its 60 and the rest of the column stays empty.
    ExpectRect(InParent(c), {-140, 200 - 115 - 60, 280, 60}, "C after B left");
}

TEST_F(LayoutTest, HorizontalGroupWithoutControlPlacesChildrenByAlignment) {
    RectTransform* row = MakeRect("Row", canvas_->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
    auto* group = row->GetSceneObject()->AddComponent<HorizontalLayoutGroup>();
    // The group only positions the children here; they keep the sizes they were made with.
    group->SetChildControlSize(false, false);
    group->SetChildForceExpand(false, false);
    group->SetChildAlignment(TextAnchor::MiddleCenter);
    group->SetSpacing(10);
    RectTransform* a = MakeRect("A", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 40});
    RectTransform* b = MakeRect("B", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 20});
    Frames(1);
    // 60 + 10 + 80 = 150 wide, centred in 400: starts at x = -75.
    ExpectRect(InParent(a), {-75, -20, 60, 40}, "A");
    // B follows A and the spacing: -75 + 60 + 10 = -5. Each child is centred vertically by its own
    // height, so B's bottom is at -10 and A's at -20.
    ExpectRect(InParent(b), {-5, -10, 80, 20}, "B");
}

TEST_F(LayoutTest, GridWithFixedColumnsAndAFitterSizedToItsContent) {
    RectTransform* grid = MakeRect("Grid", canvas_->GetTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {330, 10});
    auto* g = grid->GetSceneObject()->AddComponent<GridLayoutGroup>();
    g->SetCellSize({100, 50});
    g->SetSpacing({10, 10});
    g->SetConstraint(GridConstraint::FixedColumnCount, 3);
    // The fitter changes the height of the very rectangle the grid fills. With the pivot on the
    // top edge it grows downwards, and cell positions measured from the pivot do not shift.
    auto* fitter = grid->GetSceneObject()->AddComponent<ContentSizeFitter>();
    fitter->SetVerticalFit(FitMode::PreferredSize);
    std::vector<RectTransform*> cells;
    // The 1 x 1 size and the corner anchors are placeholders that the grid overrides with its cell
    // size and positions. Seven cells in three columns leave one cell in the last row.
    for (int i = 0; i < 7; ++i) cells.push_back(MakeRect("Cell", grid, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {1, 1}));
    Frames(1);
    EXPECT_FLOAT_EQ(grid->rect().height, 3 * 50 + 2 * 10);  // three rows
    // Top-left of the grid rect is (-165, 0) in its parent; cells fill rows left to right.
    ExpectRect(InParent(cells[0]), {-165, -50, 100, 50}, "cell 0");
    ExpectRect(InParent(cells[2]), {-165 + 220, -50, 100, 50}, "cell 2");
    // Index 4 is row 1, column 1: x is one cell plus gap (110) from the left, and the bottom is 60
    // + 50 = 110 below the top.
    ExpectRect(InParent(cells[4]), {-165 + 110, -110, 100, 50}, "cell 4");
    ExpectRect(InParent(cells[6]), {-165, -170, 100, 50}, "cell 6");
}

TEST_F(LayoutTest, AFittedLabelHasItsNewSizeTheFrameAfterItsTextChanges) {
    RectTransform* rt = MakeRect("Label", canvas_->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto* text = rt->GetSceneObject()->AddComponent<Text>();
    text->SetFontSize(20);
    // Without wrapping the text stays on one line even while the label is only 10 wide, so the
    // height is 24 for both strings.
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    auto* fitter = rt->GetSceneObject()->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(FitMode::PreferredSize);
    fitter->SetVerticalFit(FitMode::PreferredSize);
    text->SetText("four");
    Frames(1);
    EXPECT_EQ(rt->rect().size(), Vector2(40, 24));
    text->SetText("a longer text");
    EXPECT_EQ(rt->rect().size(), Vector2(40, 24)) << "not before the layout phase";
    Frames(1);
    // Each character is 10 wide at this font size: 4 give 40 and the 13 of the new text, spaces
    // included, give 130.
    EXPECT_EQ(rt->rect().size(), Vector2(130, 24));
}

TEST_F(LayoutTest, ResizingAGroupLaysItOutAgainAndIdleFramesRebuildNothing) {
    RectTransform* col = MakeRect("Col", canvas_->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    col->GetSceneObject()->AddComponent<VerticalLayoutGroup>();
    RectTransform* a = Item("A", col, 20, 1);
    Frames(1);
    EXPECT_FLOAT_EQ(a->rect().height, 100.0f);
    // Nothing is marked for rebuild by hand; the size change alone has to trigger the layout. The
    // only child is flexible, so it grows from 20 + 80 to 20 + 280.
    col->SetSizeDelta({200, 300});
    Frames(1);
    EXPECT_FLOAT_EQ(a->rect().height, 300.0f);
    const auto before = CanvasUpdate::drawListRebuildCount();
    Frames(3);
    EXPECT_LE(CanvasUpdate::drawListRebuildCount(), before + 1) << "settles after at most one more pass";
    // Count again after the possible extra pass, so the last check demands exactly no rebuilds and
    // catches a layout that keeps dirtying itself.
    const auto settled = CanvasUpdate::drawListRebuildCount();
    Frames(3);
    EXPECT_EQ(CanvasUpdate::drawListRebuildCount(), settled);
}
