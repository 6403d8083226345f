// Screen fitting: edges moved into the safe area of a cut-out screen, the
// layout-value record, and the canvas scaler following tall screens.
#include <string>
#include <vector>

#include "engine/os/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "framework/ui/UIFitInScreenArea.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;
using Edge = UIFitInScreenArea::Edge;
constexpr float kTol = 0.05f;  // screen points go through the camera's projection

// A 1000 x 2000 screen whose safe area leaves 50 px at the sides, 100 at the
// bottom and 200 at the top; a camera canvas over it (canvas units = pixels,
// origin at the centre), and a 200 x 100 rectangle anchored at the centre.
class ScreenFit : public QuibFixture {
protected:
    // Builds camera, canvas and box in that order, since each is handed to the next. The box stays
    // inactive, so a test can set its position and options before the fitter is enabled.
    void SetUp() override {
        QuibFixture::SetUp();
        Kiva::Screen::SetSize(1000, 2000);
        Kiva::Screen::SetSafeArea(Kiva::Rect{50.0f, 100.0f, 900.0f, 1700.0f});
        Kiva::SceneObject* camGo = Kiva::SceneObject::Create("UICam");
        auto* cam = camGo->AddComponent<Kiva::Camera>();
        Kiva::SceneObject* canvasGo = Kiva::SceneObject::Create("Canvas", true);
        auto* canvas = canvasGo->AddComponent<Kiva::Canvas>();
        canvas->SetRenderMode(Kiva::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(cam);
        Kiva::SceneObject* go = Kiva::SceneObject::Create("Box", true);
        go->SetActive(false);
        go->GetTransform()->SetParent(canvasGo->GetTransform(), false);
        box = static_cast<Kiva::RectTransform*>(go->GetTransform());
        // Both anchors sit on the parent's centre, so the offsets are measured from there. That is
        // what lets the tests write positions directly in centred canvas units.
        box->SetAnchorMin({0.5f, 0.5f});
        box->SetAnchorMax({0.5f, 0.5f});
        box->SetSizeDelta({200.0f, 100.0f});
        fitter = go->AddComponent<UIFitInSafeArea>();
        Frames(1);  // the canvas takes the screen's size
    }

    // Places the box's left-bottom corner at (x, y) in canvas units.
    void Place(float x, float y) {
        // Both offsets are written together to keep the box 200 x 100. Changing one alone would
        // resize it.
        box->SetOffsetMin({x, y});
        box->SetOffsetMax({x + 200.0f, y + 100.0f});
    }
    // The options go in before activation, and the fit is then called directly, so the result can
    // be read without running a frame.
    void Fit(std::vector<UIFitInScreenArea::FitOption> options) {
        fitter->m_FitOptions = std::move(options);
        box->GetSceneObject()->SetActive(true);
        fitter->FitRectXFInScreenArea(true);
    }

    Kiva::RectTransform* box = nullptr;
    UIFitInSafeArea* fitter = nullptr;
};

// The safe area in canvas units: x -450..450, y -900..800.
TEST_F(ScreenFit, EdgesMoveIntoTheSafeArea) {
    // The flag in an option decides when the edge moves: true moves it if it lies outside the safe
    // area, false puts it on the bound even from inside.
    struct Case {
        const char* name;
        std::vector<UIFitInScreenArea::FitOption> options;
        Kiva::Vector2 start;  // left-bottom corner
        Kiva::Vector2 offMin, offMax;
    };
    // Bounds come from the pixels minus half the screen: left 50 - 500 = -450, top 100 + 1700 -
    // 1000 = 800. A single option slides the whole box and keeps its size. In the top case the
    // upper edge goes from 100 to 800, so the lower one goes from 0 to 700. In the last case the
    // first option for the edge wins; the second alone would have left the box at -400.
    const std::vector<Case> cases = {
        {"left out by 30 slides right", {{Edge::Left, true}}, {-480, 0}, {-450, 0}, {-250, 100}},
        {"left inside stays", {{Edge::Left, true}}, {-400, 0}, {-400, 0}, {-200, 100}},
        {"top always onto the top", {{Edge::Top, false}}, {0, 0}, {0, 700}, {200, 800}},
        {"right out slides left", {{Edge::Right, true}}, {300, 0}, {250, 0}, {450, 100}},
        {"bottom out slides up", {{Edge::Bottom, true}}, {0, -950}, {0, -900}, {200, -800}},
        {"second option for an edge is skipped", {{Edge::Left, false}, {Edge::Left, true}}, {-400, 0}, {-450, 0}, {-250, 100}},
    };
    for (const Case& c : cases) {
        // Going inactive first makes the activation in Fit a fresh enable, so the layout captured
        // on enabling is this case's start and not the end of the previous one.
        box->GetSceneObject()->SetActive(false);
        Place(c.start.x, c.start.y);
        Fit(c.options);
        EXPECT_NEAR(box->offsetMin().x, c.offMin.x, kTol) << c.name;
        EXPECT_NEAR(box->offsetMin().y, c.offMin.y, kTol) << c.name;
        EXPECT_NEAR(box->offsetMax().x, c.offMax.x, kTol) << c.name;
        EXPECT_NEAR(box->offsetMax().y, c.offMax.y, kTol) << c.name;
    }
}

// A second option on the opposite edge has to resize instead of slide. The box is 1200 wide in a
// 900 wide area: sliding left to -450 would put the right edge at 750, and sliding that back to
// 450 would drag the left edge to -750. Both bounds hold only if the width shrinks to 900.
TEST_F(ScreenFit, LeftThenRightPutsBothEdgesOnTheBoundsOfAWideRectangle) {
    box->SetOffsetMin({-600.0f, 0.0f});
    box->SetOffsetMax({600.0f, 100.0f});
    Fit({{Edge::Left, false}, {Edge::Right, false}});
    EXPECT_NEAR(box->offsetMin().x, -450.0f, 0.01f);
    EXPECT_NEAR(box->offsetMax().x, 450.0f, 0.01f);
}

TEST_F(ScreenFit, EnablingFitsOnTheNextFrameAndRaisesOnUpdateFit) {
    std::vector<Kiva::Object*> raised;
    fitter->onUpdateFit().Add(Kiva::Action<Kiva::Object*>(this, [&raised](Kiva::Object* o) { raised.push_back(o); }));
    fitter->m_FitOptions = {{Edge::Left, true}};
    Place(-480.0f, 0.0f);
    box->GetSceneObject()->SetActive(true);
    // Activation alone moves nothing. The fit waits for the next frame.
    EXPECT_NEAR(box->offsetMin().x, -480.0f, 0.01f);
    Frames(1);
    EXPECT_NEAR(box->offsetMin().x, -450.0f, 0.01f);
    EXPECT_EQ(raised, std::vector<Kiva::Object*>{fitter});
    Frames(1);
    EXPECT_EQ(raised.size(), 1u);  // clean: no fit, no event
    fitter->SetFitOnTick(true);
    // With fitting on every tick, each of these two frames raises the event again: 1 + 2 = 3.
    Frames(2);
    EXPECT_EQ(raised.size(), 3u);
    // Checked before another frame runs, because fitting on tick is still on and would move the
    // box back to -450.
    fitter->RevertRectXFtoOrigin();  // the values captured when enabled
    EXPECT_NEAR(box->offsetMin().x, -480.0f, 0.01f);
}

// The event reports that a fit pass ran, not that the rectangle changed, so listeners must not
// take it as proof of movement.
TEST_F(ScreenFit, WithoutCameraOrOptionsNothingMovesButTheEventIsRaised) {
    int raised = 0;
    fitter->onUpdateFit().Add(Kiva::Action<Kiva::Object*>(this, [&raised](Kiva::Object*) { ++raised; }));
    Place(-480.0f, 0.0f);
    box->GetSceneObject()->SetActive(true);  // no options
    Frames(1);
    EXPECT_EQ(raised, 1);
    EXPECT_NEAR(box->offsetMin().x, -480.0f, 0.01f);
    box->GetSceneObject()->GetComponentInParent<Kiva::Canvas>()->SetWorldCamera(nullptr);
    Kiva::SceneObject* orphan = Kiva::SceneObject::Create("Loose", true);
    auto* loose = orphan->AddComponent<UIFitInScreenArea>();
    loose->m_FitOptions = {{Edge::Left, false}};
    loose->FitRectXFInScreenArea(true);  // no parent rectangle, no camera: nothing
    // The new rectangle spans -50 to 50 around its centre. Finding -50 here means that the forced
    // left option had no effect.
    EXPECT_NEAR(static_cast<Kiva::RectTransform*>(orphan->GetTransform())->offsetMin().x, -50.0f, 0.01f);
}

// The record is a flat array of ten floats with offsetMax in the last two. Accessors check the
// length, so an incomplete array is neither read nor written past its end.
TEST(RectXFGeometry, ShortArraysReadZeroAndIgnoreWrites) {
    RectXFGeometry g;
    EXPECT_FALSE(g.isValid());
    EXPECT_EQ(g.offsetMax(), Kiva::Vector2(0.0f, 0.0f));
    g.SetOffsetMax({1.0f, 2.0f});
    EXPECT_TRUE(g.values.empty());
    // Nine values hold just the first half of offsetMax. The pair then counts as absent as a
    // whole: it reads as zero, and a write leaves entry 8 untouched, while pairs that fit
    // completely still read normally.
    g.values.assign(9, 1.0f);
    EXPECT_EQ(g.anchorMax(), Kiva::Vector2(1.0f, 1.0f));
    EXPECT_EQ(g.offsetMax(), Kiva::Vector2(0.0f, 0.0f));
    g.SetOffsetMax({3.0f, 3.0f});
    EXPECT_EQ(g.values[8], 1.0f);
}

TEST_F(ScreenFit, GeometryRoundTripsAndAppliesOnlyWithTenValues) {
    box->SetPivot({0.25f, 0.75f});
    Place(10.0f, 20.0f);
    RectXFGeometry g;
    g.CopyFromRectTransform(box);
    ASSERT_TRUE(g.isValid());
    // Moves the box away from the recorded place, so that an ignored apply and a working one give
    // different results.
    Place(-300.0f, -300.0f);
    g.values.push_back(0.0f);  // eleven values: ignored
    g.ApplyToRectTransform(box);
    EXPECT_NEAR(box->offsetMin().x, -300.0f, 0.01f);
    g.values.pop_back();
    g.ApplyToRectTransform(box);
    EXPECT_NEAR(box->offsetMin().x, 10.0f, 0.01f);
    // The recorded bottom of 20 plus the height of 100.
    EXPECT_NEAR(box->offsetMax().y, 120.0f, 0.01f);
    EXPECT_EQ(box->pivot(), Kiva::Vector2(0.25f, 0.75f));
}

// The limit is a height to width ratio of 16:9, about 1.778, and the limit itself counts as tall.
// 1920 / 1080 meets it exactly and gives 0 (match width), 1900 / 1080 is about 1.759 and gives 1
// (match height), and 2400 / 1080 is about 2.222 and gives 0.
TEST_F(ScreenFit, ResolutionAdapterFollowsWidthOnScreensOfSixteenByNineAndTaller) {
    const std::vector<std::pair<Kiva::Vector2Int, float>> cases = {{{1080, 1920}, 0.0f}, {{1080, 1900}, 1.0f}, {{1080, 2400}, 0.0f}};
    for (auto [size, match] : cases) {
        Kiva::Screen::SetSize(size.x, size.y);
        Kiva::SceneObject* go = Kiva::SceneObject::Create("Scaled", true);
        go->AddComponent<Kiva::Canvas>();
        auto* scaler = go->AddComponent<Kiva::CanvasScaler>();
        // Starts between the two possible results, so either one proves that the adapter wrote the
        // value.
        scaler->SetMatchWidthOrHeight(0.5f);
        auto* adapter = go->AddComponent<UIResolutionAdapter>();
        Frames(1);
        EXPECT_EQ(scaler->matchWidthOrHeight(), match) << size.y;
        EXPECT_EQ(adapter->device_width, size.x);
        EXPECT_EQ(adapter->device_height, size.y);
    }
    // Without a scaler the adapter only records the size.
    Kiva::SceneObject* bare = Kiva::SceneObject::Create("Bare", true);
    auto* adapter = bare->AddComponent<UIResolutionAdapter>();
    Frames(1);
    // 2400 is the height left by the last case of the loop above.
    EXPECT_EQ(adapter->device_height, 2400);
}

}  // namespace
}  // namespace Tavo::Testing
