// The UI side of motion: graphic, label and group tweens, and the UI
// skeleton graphic inside a canvas.
#include <gtest/gtest.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/SkeletonData.h"
#include "engine/animation/SkeletonGraphic.h"
#include "engine/os/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace Kiva;
using Tavo::Testing::UiFixture;

namespace {

// Adds nothing to UiFixture beyond a suite name of its own; the canvas and rectangle helpers come
// from the base.
class UiMotionTest : public UiFixture {};

TEST_F(UiMotionTest, GraphicLabelAndGroupTweens) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* image = MakeImage("mask", canvas->GetTransform(), {0, 0}, {100, 100});
    auto* label = MakeRect("label", canvas->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 50})
                      ->GetSceneObject()
                      ->AddComponent<Text>();
    auto* group = canvas->GetSceneObject()->AddComponent<CanvasGroup>();
    label->SetFontSize(30);
    // SetUpdate(true) lets a tween run on real time. The group fade below goes without it, so the
    // paused phase can tell the two kinds apart.
    UiTweens::Color(image, Color{0, 0, 0, 0.69f}, 0.2f).SetEase(Ease::Linear).SetUpdate(true);
    UiTweens::Fade(label, 0.0f, 0.2f).SetUpdate(true);
    UiTweens::FontSize(label, 36.0f, 0.2f).SetUpdate(true);
    UiTweens::Fade(group, 0.5f, 0.2f);
    Time::SetScale(0.0f);  // the shop's real-time fades run while the game is paused
    // Six frames of 0.05 s make 0.3 s, enough to finish any 0.2 s tween that is running.
    Frames(6, 0.05);
    // Compared exactly, so a finished tween must land on its end value rather than close to it.
    EXPECT_EQ(image->color(), (Color{0, 0, 0, 0.69f}));
    EXPECT_EQ(label->color().a, 0.0f);
    EXPECT_EQ(label->fontSize(), 36);
    EXPECT_EQ(group->alpha(), 1.0f);  // scaled time: frozen
    Time::SetScale(1.0f);
    Frames(6, 0.05);
    EXPECT_EQ(group->alpha(), 0.5f);
    // Nothing is left to kill, so the finished label tweens have been released.
    EXPECT_EQ(Tweens::KillTarget(label->GetSceneObject()), 0);
}

TEST_F(UiMotionTest, SkeletonGraphicPlaysInsideItsRectangle) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rt = MakeRect("card", canvas->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                 {200, 200});
    auto* g = rt->GetSceneObject()->AddComponent<SkeletonGraphic>();
    g->SetSkeletonData(SkeletonData::FromJson(nlohmann::json::parse(R"({
        "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 0.5}],
        "slots": [{"name": "body", "bone": "body", "attachment": "b", "width": 1, "height": 1}],
        "animations": {"idle": {"bones": {"body": {"translate": [{"time": 0, "x": 0, "y": 0},
                                                                {"time": 1, "x": 0, "y": 1}]}}}}})"),
                                              "card"));
    ASSERT_TRUE(g->Initialize(true));
    int completes = 0;
    // The lambda holds a reference to the local counter, so it must not be called after this test
    // returns.
    g->tracks().complete.Add(Action<TrackEntry*>(this, [&](TrackEntry*) { ++completes; }));
    g->tracks().SetAnimation(0, "idle", true);
    g->SetColor(Color{1, 1, 1, 0.5f});
    Frames(30);  // half a cycle; the layout phase rebuilt the mesh
    // The single slot gives one quad, hence four vertices. The fatal check protects the indexing
    // below.
    ASSERT_EQ(g->mesh().vertices.size(), 4u);
    // Body at y 0.5 + 0.5 in skeleton units, 100 canvas units each: centre y 100.
    const float cy = (g->mesh().vertices[0].position.y + g->mesh().vertices[1].position.y) * 0.5f;
    // The mean is the centre only because vertices 0 and 1 lie at opposite vertical ends: the quad
    // is 100 high, so 50 and 150 give 100.
    EXPECT_NEAR(cy, 100.0f, 1.0f);
    EXPECT_FLOAT_EQ(g->mesh().vertices[0].color.a, 0.5f);
    std::vector<SkeletonDrawItem> items;
    g->CollectDrawItems(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].sprite, "b");
    // Makes 61 frames in all, one more than the 1 s cycle needs, so rounding at the boundary
    // cannot hide the completion.
    Frames(31);
    EXPECT_EQ(completes, 1);
    g->Initialize(true);  // re-initialised: the subscriber is gone
    g->tracks().SetAnimation(0, "idle", true);
    // Another full cycle passes, so a subscriber that survived would have raised the count to 2.
    Frames(61);
    EXPECT_EQ(completes, 1);
}

}  // namespace
