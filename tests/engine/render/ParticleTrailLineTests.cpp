// CPU particles (emission, lifetimes, simulate, stop actions), trails and
// lines: what the renderer is given to draw.
#include <gtest/gtest.h>

#include <vector>

#include "engine/os/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;
using Tavo::Testing::EngineFixture;
using Tavo::Testing::LogCapture;

namespace {

// Builds a system with predictable numbers: at 20 particles a second, a 0.05 s frame emits one,
// and a zero cone angle sends it straight up at 1 unit per second. It is stopped and cleared first
// because a new system starts playing by itself, and the settings should apply from the test's own
// Play.
ParticleSystem* Effect(float duration, bool loop, float lifetime) {
    auto* ps = SceneObject::Create("fx")->AddComponent<ParticleSystem>();
    ps->Stop(false, true);
    ps->SetDuration(duration);
    ps->SetLoop(loop);
    ps->SetStartLifetime(lifetime);
    ps->SetEmissionRate(20.0f);
    ps->SetStartSpeed(1.0f);
    ps->SetConeAngle(0.0f);
    return ps;
}

TEST_F(EngineFixture, ParticlesEmitMoveAndDieForTheRenderer) {
    ParticleSystem* ps = Effect(1.0f, true, 0.5f);
    ps->SetBurstCount(3);
    ps->SetFadeOut(true);
    ps->GetTransform()->SetPosition({5, 0, 0});
    ps->Play(false);
    // 0.3 s at 20 per second gives 6 particles, and the burst of 3 at the cycle start makes 9.
    Frames(6, 0.05);  // 0.3 s: the burst and 6 more
    EXPECT_EQ(ps->particleCount(), 3 + 6);
    std::vector<ParticleDrawItem> items;
    ps->CollectDrawItems(items);
    ASSERT_EQ(items.size(), 9u);
    EXPECT_NEAR(items[0].position.x, 5.0f, 1e-4f);  // local space, drawn in world space
    // A particle does not move in the step that makes it, so after six steps the first has moved
    // for five: 5 x 0.05 s x speed 1 = 0.25.
    EXPECT_NEAR(items[0].position.y, 0.25f, 1e-3f);  // made in the first step, up at speed 1 since
    EXPECT_LT(items[0].color.a, 1.0f);
    // Now 2.3 s have passed. With 1 s cycles the latest burst came at 2.0 s, 0.3 s ago, so its 3
    // particles are still within their 0.5 s lifetime.
    Frames(40, 0.05);  // steady state: 0.5 s of particles at 20/s, and this cycle's burst
    EXPECT_NEAR(ps->particleCount(), 10 + 3, 1);
}

struct StopCase {
    const char* what;
    bool loop;
    bool callStop;
    bool clear;
    // Counted from Play when the system ends by itself, but from the Stop call when the test stops
    // it.
    int framesToStop;  // frames of 0.05 s until `stopped` is raised; -1 never within 60
};

TEST_F(EngineFixture, ParticleStopActionCallbackRunsOnceTheLastParticleDied) {
    const StopCase cases[] = {
        {"one-shot ends by itself", false, false, false, 14},  // 0.5 s emitting + 0.2 s lifetime
        {"stopped: particles live out", true, true, false, 4},
        {"stopped with clear", true, true, true, 1},
        {"looping, never stopped", true, false, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystem* ps = Effect(0.5f, c.loop, 0.2f);
        ps->SetStopAction(ParticleStopAction::Callback);
        // The callback copies the current value of frames into at, which is how the loop below
        // learns when the stop came.
        int stops = 0, frames = 0, at = -1;
        ps->stopped.Add(Action<ParticleSystem*>(ps, [&](ParticleSystem*) {
            ++stops;
            at = frames;
        }));
        ps->Play(false);
        Frames(4, 0.05);
        if (c.callStop) ps->Stop(false, c.clear);
        // The loop runs all 60 frames even after the callback came, so that a second call would
        // show up in stops.
        for (frames = 1; frames <= 60; ++frames) Frames(1, 0.05);
        if (c.framesToStop < 0) {
            EXPECT_EQ(stops, 0);
        } else {
            EXPECT_EQ(stops, 1);
            // A system that ends by itself has already used 4 frames before counting starts, so 14
            // becomes 10. A stopped one is counted from the stop: 0.2 s of lifetime is 4 frames.
            EXPECT_NEAR(at, c.framesToStop - (c.callStop ? 0 : 4), 1);
        }
    }
}

TEST_F(EngineFixture, ParticleSimulateAdvancesOnGivenTimeAndHolds) {
    ParticleSystem* ps = Effect(5.0f, true, 1.0f);
    ps->Play(false);
    // With time scaled to zero the frames themselves add nothing, so any progress comes from
    // Simulate.
    Time::SetScale(0.0f);
    for (int i = 0; i < 10; ++i) {
        // Called this way, Simulate continues from the current state: ten calls of 0.05 s add up
        // to 0.5 s and about 10 particles.
        ps->Simulate(0.05f, false, false, true);
        Frames(1);
    }
    EXPECT_TRUE(ps->isPaused());
    EXPECT_NEAR(ps->particleCount(), 10, 1);
    EXPECT_NEAR(ps->time(), 0.5f, 1e-3f);
    // 0.25 s at 20 per second is 5 particles; had it continued from the earlier state there would
    // be about 15.
    ps->Simulate(0.25f);  // restart: from nothing
    EXPECT_NEAR(ps->particleCount(), 5, 1);
}

TEST_F(EngineFixture, TrailKeepsRecentPointsAndClearsOnReuse) {
    SceneObject* o = SceneObject::Create("bullet");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->SetTime(0.2f);
    trail->SetMinVertexDistance(0.1f);
    trail->SetStartWidth(1.0f);
    trail->SetEndWidth(0.0f);
    for (int i = 1; i <= 12; ++i) {
        // Steps of 0.5 are well over the minimum vertex distance of 0.1, so distance does not hold
        // back a point in these frames.
        o->GetTransform()->SetPosition({0.5f * static_cast<float>(i), 0, 0});
        Frames(1, 0.05);
    }
    EXPECT_EQ(trail->positionCount(), 4);  // 0.2 s of points
    std::vector<LinePoint> pts;
    trail->CollectPoints(pts);
    ASSERT_FALSE(pts.empty());
    // The newest point is last: twelve steps of 0.5 end at x = 6.
    EXPECT_EQ(pts.back().position, Vector3(6, 0, 0));
    EXPECT_FLOAT_EQ(pts.back().width, 1.0f);  // the head
    EXPECT_LT(pts.front().width, pts.back().width);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    // A disabled trail must not record the jump that follows, or a reused object would draw a
    // streak from its old place.
    trail->SetEnabled(false);
    o->GetTransform()->SetPosition({0, 5, 0});
    Frames(3, 0.05);
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(EngineFixture, LinePointsWidthsColoursAndScrollingOffset) {
    SceneObject* o = SceneObject::Create("route");
    o->GetTransform()->SetPosition({10, 0, 0});
    auto* line = o->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    line->SetStartWidth(0.2f);
    line->SetEndWidth(0.4f);
    line->SetStartColor(Color{1, 0, 0, 1});
    line->SetEndColor(Color{0, 0, 1, 1});
    std::vector<LinePoint> pts;
    line->CollectPoints(pts);
    ASSERT_EQ(pts.size(), 3u);
    // The middle point lies halfway along two segments of equal length, so it gets the mean width
    // of 0.2 and 0.4 and half of the start colour's red.
    EXPECT_FLOAT_EQ(pts[1].width, 0.3f);
    EXPECT_FLOAT_EQ(pts[1].color.r, 0.5f);
    EXPECT_EQ(pts[2].position, Vector3(1, 1, 0));  // world space by default
    line->SetUseWorldSpace(false);
    pts.clear();
    line->CollectPoints(pts);
    // In local space the object's position is added: 10 + 1 = 11.
    EXPECT_EQ(pts[2].position, Vector3(11, 1, 0));

    LogCapture log;
    // Index 3 is one past the last of the three points, so the call is refused with an error and
    // does not grow the line.
    line->SetPosition(3, {0, 0, 0});
    EXPECT_EQ(log.Count(LogType::Error), 1u);

    Material* m = Material::Create();
    line->SetSharedMaterial(m);
    // The offset is written to the renderer's own material, and both a later read and an
    // instantiated copy must still carry it.
    line->material()->SetMainTextureOffset({-0.5f, 0});
    EXPECT_EQ(line->material()->mainTextureOffset(), Vector2(-0.5f, 0));
    EXPECT_EQ(Material::Instantiate(line->material())->mainTextureOffset(), Vector2(-0.5f, 0));
}

}  // namespace
