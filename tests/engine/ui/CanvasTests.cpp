// Canvases, rect layout under scaling, screen-to-local conversions, draw
// lists and raycast order.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/main/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIMesh.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/UiFixture.h"

using namespace Kiva;
using Tavo::Testing::UiFixture;

namespace {

class CanvasTest : public UiFixture {};

void ExpectCorners(const RectTransform* rt, Vector2 bl, Vector2 tr, const char* what) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, bl.x, 1e-3f) << what;
    EXPECT_NEAR(c[0].y, bl.y, 1e-3f) << what;
    EXPECT_NEAR(c[2].x, tr.x, 1e-3f) << what;
    EXPECT_NEAR(c[2].y, tr.y, 1e-3f) << what;
}

}  // namespace

TEST_F(CanvasTest, StretchedAndPivotedRectanglesUnderAScaledCanvas) {
    Screen::SetSize(540, 960);  // half the 1080 x 1920 reference: scale 0.5
    Canvas* canvas = MakeCanvas("Root");
    canvas->GetSceneObject()->AddComponent<CanvasScaler>();
    Frames(1);
    ASSERT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    EXPECT_EQ(canvas->rectTransform()->rect().size(), Vector2(1080.0f, 1920.0f));
    ExpectCorners(canvas->rectTransform(), {0, 0}, {540, 960}, "canvas covers the screen");

    // Stretched with 100 / 50 canvas-unit margins.
    RectTransform* panel = MakeRect("Panel", canvas->GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    panel->SetOffsetMin({100, 50});
    panel->SetOffsetMax({-100, -50});
    EXPECT_EQ(panel->rect().size(), Vector2(880.0f, 1820.0f));
    ExpectCorners(panel, {50, 25}, {490, 935}, "stretched panel");

    // Pivot at the top-right, anchored to the panel's top-right corner.
    RectTransform* badge = MakeRect("Badge", panel, {1, 1}, {1, 1}, {1, 1}, {-20, -10}, {200, 100});
    ExpectCorners(badge, {490 - 10 - 100, 935 - 5 - 50}, {490 - 10, 935 - 5}, "pivoted badge");

    // A screen change follows at the next layout phase.
    Screen::SetSize(1080, 1920);
    Frames(1);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    ExpectCorners(panel, {100, 50}, {980, 1870}, "panel after the screen grew");
}

TEST_F(CanvasTest, ScaleFactorFollowsTheMatchMode) {
    Canvas* canvas = MakeCanvas("Root");
    auto* scaler = canvas->GetSceneObject()->AddComponent<CanvasScaler>();
    struct Case {
        ScreenMatchMode mode;
        float match;
        Vector2 screen;
        float expected;
    } cases[] = {
        {ScreenMatchMode::MatchWidthOrHeight, 0.0f, {540, 1920}, 0.5f},
        {ScreenMatchMode::MatchWidthOrHeight, 1.0f, {540, 1920}, 1.0f},
        {ScreenMatchMode::MatchWidthOrHeight, 0.5f, {540, 1920}, 0.70710678f},
        {ScreenMatchMode::Expand, 0.0f, {540, 1920}, 0.5f},
        {ScreenMatchMode::Shrink, 0.0f, {540, 1920}, 1.0f},
    };
    for (const Case& c : cases) {
        scaler->SetScreenMatchMode(c.mode);
        scaler->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler->ComputeScaleFactor(c.screen), c.expected, 1e-5f) << static_cast<int>(c.mode) << " " << c.match;
    }
}

TEST_F(CanvasTest, ScreenPointToLocalPointInOverlayAndCameraModes) {
    Canvas* overlay = MakeCanvas("Overlay");
    RectTransform* box = MakeRect("Box", overlay->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 200}, {300, 300});
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {540 + 150, 960 + 250}, nullptr, local));
    EXPECT_NEAR(local.x, 50.0f, 1e-3f);
    EXPECT_NEAR(local.y, 50.0f, 1e-3f);

    // Camera mode: an orthographic camera of size 5 at the origin looking +z;
    // the canvas sits 10 units in front and spans the view.
    SceneObject* camObj = SceneObject::Create("Cam");
    auto* cam = camObj->AddComponent<Camera>();
    Canvas* camCanvas = MakeCanvas("CamCanvas");
    camCanvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    camCanvas->SetWorldCamera(cam);
    camCanvas->SetPlaneDistance(10.0f);
    camCanvas->UpdateRootRect();
    EXPECT_NEAR(camCanvas->GetTransform()->position().z, 10.0f, 1e-4f);
    EXPECT_NEAR(camCanvas->GetTransform()->localScale().x, 10.0f / 1920.0f, 1e-6f);
    RectTransform* box2 = MakeRect("Box2", camCanvas->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 200}, {300, 300});
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box2, {540 + 150, 960 + 250}, cam, local));
    EXPECT_NEAR(local.x, 50.0f, 1e-2f);
    EXPECT_NEAR(local.y, 50.0f, 1e-2f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box2, {540 + 150, 960 + 250}, cam));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box2, {540 - 10, 960 + 250}, cam));

    // The same camera far from the world origin gives the same scale.
    camObj->GetTransform()->SetPosition({5000.0f, -3000.0f, 200.0f});
    camCanvas->UpdateRootRect();
    EXPECT_NEAR(camCanvas->GetTransform()->localScale().x, 10.0f / 1920.0f, 1e-6f);
}

TEST_F(CanvasTest, RaycastOrderAcrossNestedAndOverrideSortedCanvasesWithABlockingGroup) {
    Canvas* low = MakeCanvas("Low", 0);
    MakeImage("LowBg", low->GetTransform(), {0, 0}, {1080, 1920});
    MakeImage("LowButton", low->GetTransform(), {0, 0}, {200, 200});
    // Nested without override: drawn with its parent, after LowButton.
    Canvas* nested = MakeCanvas("Nested", 0, low->GetTransform());
    MakeImage("NestedImage", nested->GetTransform(), {0, 0}, {100, 100});
    // Nested with override sorting 5: above everything of Low.
    Canvas* popup = MakeCanvas("Popup", 5, low->GetTransform());
    MakeImage("PopupImage", popup->GetTransform(), {0, 0}, {400, 400});
    // A later root at order 3: below the popup, above Low.
    Canvas* mid = MakeCanvas("Mid", 3);
    MakeImage("MidImage", mid->GetTransform(), {0, 0}, {600, 600});

    const Vector2 centre{540, 960};
    EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"PopupImage", "MidImage", "NestedImage", "LowButton", "LowBg"}));

    // A group that does not block raycasts lets the pointer through Mid.
    auto* group = mid->GetSceneObject()->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"PopupImage", "NestedImage", "LowButton", "LowBg"}));
    // A disabled raycaster finds nothing; raycastTarget off skips one graphic.
    popup->GetSceneObject()->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    low->GetTransform()->Find("LowButton")->GetSceneObject()->GetComponent<Image>()->SetRaycastTarget(false);
    EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"NestedImage", "LowBg"}));
    // A nested canvas without a raycaster of its own is not reached through its parent's.
    Object::DestroyNow(nested->GetSceneObject()->GetComponent<GraphicRaycaster>());
    EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"LowBg"}));
    // Outside every small image only the background is hit.
    EXPECT_EQ(HitNames({10, 10}), (std::vector<std::string>{"LowBg"}));
}

TEST_F(CanvasTest, MasksAndRectClipsCullPointerHitsAndDrawItems) {
    Canvas* canvas = MakeCanvas("Root");
    // Viewport 400 x 400 at the centre with a rectangular clip; its item A
    // straddles the right edge, item B lies wholly outside.
    Image* viewport = MakeImage("Viewport", canvas->GetTransform(), {0, 0}, {400, 400});
    viewport->GetSceneObject()->AddComponent<RectMask2D>();
    Image* a = MakeImage("A", viewport->GetTransform(), {200, 0}, {200, 100});
    Image* b = MakeImage("B", viewport->GetTransform(), {500, 0}, {100, 100});
    // A stencil mask of 100 x 100 with a child that pokes out of it.
    Image* maskImg = MakeImage("MaskBox", canvas->GetTransform(), {-400, 0}, {100, 100});
    maskImg->GetSceneObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
    Image* inner = MakeImage("Inner", maskImg->GetTransform(), {0, 0}, {300, 50});
    Frames(1);

    const Vector2 c{540, 960};
    EXPECT_EQ(HitNames({c.x + 150, c.y}), (std::vector<std::string>{"A", "Viewport"}));  // inside the clip
    EXPECT_TRUE(HitNames({c.x + 250, c.y}).empty());                                      // A beyond the clip
    EXPECT_TRUE(HitNames({c.x + 500, c.y}).empty());                                      // B culled
    EXPECT_EQ(HitNames({c.x - 400 + 20, c.y}), (std::vector<std::string>{"Inner", "MaskBox"}));
    EXPECT_TRUE(HitNames({c.x - 400 + 100, c.y}).empty());  // Inner outside its mask

    const UIDrawList& dl = canvas->drawList();
    auto item = [&](const Graphic* g) -> const UIDrawItem& {
        for (const auto& it : dl.items)
            if (it.graphic == g) return it;
        static UIDrawItem none;
        ADD_FAILURE() << "no draw item";
        return none;
    };
    EXPECT_TRUE(item(a).clipValid);
    EXPECT_FALSE(item(a).culled);
    EXPECT_TRUE(item(b).culled);
    EXPECT_TRUE(item(maskImg).isMaskGraphic);
    EXPECT_FALSE(item(maskImg).showMaskGraphic);
    EXPECT_EQ(item(inner).maskParent, item(maskImg).depth);
    EXPECT_TRUE(item(inner).maskValid);

    EXPECT_EQ(Mask::StencilDepthFor(inner->GetTransform()), 1);
    EXPECT_EQ(Mask::StencilDepthFor(maskImg->GetTransform()), 0);

    // Moving the culled child back inside un-culls it.
    b->rectTransform()->SetAnchoredPosition({0, 0});
    Frames(1);
    EXPECT_FALSE(item(b).culled);
}

TEST_F(CanvasTest, DrawListsCarryGroupAlphaAndRebuildOnlyWhenSomethingChanged) {
    Canvas* canvas = MakeCanvas("Root");
    Image* img = MakeImage("Img", canvas->GetTransform(), {0, 0}, {100, 100});
    img->SetColor(Color{1, 0, 0, 0.5f});
    auto* group = canvas->GetSceneObject()->AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    Frames(1);
    ASSERT_EQ(canvas->drawList().items.size(), 1u);
    EXPECT_FLOAT_EQ(canvas->drawList().items[0].color.a, 0.25f);
    EXPECT_FLOAT_EQ(canvas->drawList().items[0].inheritedTint.a, 0.5f);
    EXPECT_EQ(canvas->drawList().items[0].worldCorners[0], Vector3(490, 910, 0));

    const auto before = CanvasUpdate::drawListRebuildCount();
    Frames(3);
    EXPECT_EQ(CanvasUpdate::drawListRebuildCount(), before) << "idle frames rebuild nothing";
    img->rectTransform()->SetAnchoredPosition({10, 0});
    Frames(1);
    EXPECT_EQ(CanvasUpdate::drawListRebuildCount(), before + 1);
    EXPECT_EQ(canvas->drawList().items[0].worldCorners[0], Vector3(500, 910, 0));
}

TEST(GraphicMesh, FollowsItsRectangleWhenTheSizeChangesAfterTheFirstBuild) {
    Kiva::Engine::Start();
    auto* root = Kiva::SceneObject::Create("Root", true);
    root->AddComponent<Kiva::Canvas>();
    auto* bar = Kiva::SceneObject::Create("Bar", true);
    bar->GetTransform()->SetParent(root->GetTransform(), false);
    auto* image = bar->AddComponent<Kiva::Image>();
    auto* rect = static_cast<Kiva::RectTransform*>(bar->GetTransform());
    rect->SetSizeDelta({0.0f, 32.0f});
    Kiva::HeadlessRunner().RunFrames(2);
    const auto width = [&] {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& v : image->mesh().vertices) {
            lo = std::min(lo, v.position.x);
            hi = std::max(hi, v.position.x);
        }
        return image->mesh().vertices.empty() ? 0.0f : hi - lo;
    };
    EXPECT_FLOAT_EQ(width(), 0.0f);
    rect->SetSizeDelta({320.0f, 32.0f});  // a progress bar growing
    Kiva::HeadlessRunner().RunFrames(1);
    EXPECT_FLOAT_EQ(width(), 320.0f);
    auto* parent = static_cast<Kiva::RectTransform*>(root->GetTransform());
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    parent->SetSizeDelta({500.0f, 100.0f});  // the parent's change reaches the child's mesh
    Kiva::HeadlessRunner().RunFrames(1);
    EXPECT_FLOAT_EQ(width(), parent->rect().width);
    Kiva::Engine::Shutdown();
}
