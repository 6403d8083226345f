// Skeletal animation: data files, complete events, track blending,
// re-initialisation, clocks; and the state animator.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/animation/SkeletonAnimation.h"
#include "engine/animation/SkeletonData.h"
#include "engine/animation/SkeletonSystem.h"
#include "engine/os/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;
using nlohmann::json;
using Tavo::Testing::EngineFixture;
using Tavo::Testing::LogCapture;

namespace {

// One bone, one slot; "a" turns the bone 0 -> 90 degrees over 1 s, "b" is 0.5 s.
json TinySkeleton() {
    // Bone order matters: "arm" is second, so tests find it at index 1 under "root". "a" gives no
    // duration and gets its 1 s from its last key, while "b" has a single key at time 0 and must
    // state its 0.5 s. "b" holds -30 degrees throughout, which makes it easy to tell apart from
    // "a" in a blend.
    return json::parse(R"({
      "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 1}],
      "slots": [{"name": "arm", "bone": "arm", "attachment": "arm_sprite", "width": 0.5, "height": 2}],
      "animations": {
        "a": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
        "b": {"duration": 0.5, "bones": {"arm": {"rotate": [{"time": 0, "angle": -30}]}}}
      }})");
}

// Shared setup for the skeleton tests. Make() builds a playing-ready component from the tiny
// skeleton, and each completion on any of its tracks is written to completes, so a test can check
// which entries ended and in what order.
class SkeletonTest : public EngineFixture {
protected:
    // The data must be set before Initialize, which builds the skeleton and tracks from it. The
    // subscription comes last because Initialize(true) drops the subscribers of the track set.
    SkeletonAnimation* Make(const char* name = "unit") {
        auto* s = SceneObject::Create(name)->AddComponent<SkeletonAnimation>();
        s->SetSkeletonData(SkeletonData::FromJson(TinySkeleton(), "tiny"));
        s->Initialize(true);
        // Each completion is stored as track index and animation name, so "b" ending on track 1
        // gives "1:b".
        s->tracks().complete.Add(Action<TrackEntry*>(this, [this](TrackEntry* e) {
            completes.push_back(std::to_string(e->trackIndex()) + ":" + e->animationName());
        }));
        return s;
    }
    // Index 1 is "arm" in TinySkeleton. The value is the bone's own rotation in degrees, after the
    // tracks have been applied.
    static float ArmAngle(SkeletonAnimation* s) { return s->skeleton().bones()[1].rotation; }
    std::vector<std::string> completes;
};

// Parses the asset file directly and hands it to the registry, so a failure here points at the
// data or its parser and not at the catalogue.
TEST_F(SkeletonTest, ContentExampleLoadsAsDataAsset) {
    std::ifstream in(std::string(TAVO_SOURCE_DIR) + "/content/Assets/ABAsset/Game/Skelm/hero1/hero1_SkeletonData.asset");
    ASSERT_TRUE(in.good());
    std::string error;
    auto asset = DataAssetRegistry::Create(json::parse(in), "hero1", "hero1_SkeletonData.asset", error);
    ASSERT_TRUE(asset) << error;
    // The registry returns the base asset type, so the cast also proves that the file's type entry
    // created a SkeletonData.
    auto* data = dynamic_cast<SkeletonData*>(asset.get());
    ASSERT_NE(data, nullptr);
    for (const char* name : {"idle", "walk", "accatk", "death", "sleep", "wakeup"})
        EXPECT_NE(data->FindAnimation(name), nullptr) << name;
    EXPECT_FLOAT_EQ(data->FindAnimation("walk")->duration, 0.6f);
}

TEST_F(SkeletonTest, ContentExampleLoadsThroughTheCatalogueAndPlays) {
    // A failed ASSERT returns from the test at once, so the content root is reset in a destructor.
    // Otherwise the next test would inherit the real content folder.
    struct RootGuard {
        ~RootGuard() { AssetCatalogue::SetContentRoot({}); }
    } restore;
    AssetCatalogue::SetContentRoot(std::string(TAVO_SOURCE_DIR) + "/content");
    // The catalogue is initialised after the root is set, and waited for, so that the load below
    // looks in the real content folder.
    AssetCatalogue::InitializeAsync().WaitForCompletion();
    AssetOperation op =
        AssetCatalogue::LoadAssetAsync<SkeletonData>("Assets/ABAsset/Game/Skelm/hero1/hero1_SkeletonData.asset");
    auto* data = dynamic_cast<SkeletonData*>(op.WaitForCompletion());
    ASSERT_NE(data, nullptr) << op.Error();
    auto* s = SceneObject::Create("hero1")->AddComponent<SkeletonAnimation>();
    s->SetSkeletonData(data);
    ASSERT_TRUE(s->Initialize(true));
    s->tracks().SetAnimation(0, "walk", true);
    // Frames run at 60 per second here, so 9 frames are 9/60 = 0.15 s, a quarter of the 0.6 s
    // walk.
    Frames(9);  // 0.15 s: the body's first bounce
    // Bone 1 rests at y 0.35 and the walk lifts it by 0.05 at this moment, giving 0.40.
    EXPECT_NEAR(s->skeleton().bones()[1].position.y, 0.35f + 0.05f, 1e-3f);
    std::vector<SkeletonDrawItem> items;
    s->CollectDrawItems(items);
    EXPECT_EQ(items.size(), 4u);
}

TEST_F(SkeletonTest, BadDataIsAnErrorNamingTheElement) {
    struct Case {
        const char* doc;
        const char* expect;
    };
    // Each document breaks one rule: no bones at all, a parent listed after its child, a slot on
    // an unknown bone, key times running backwards from 1 to 0.5, and an unknown timeline kind
    // "spin".
    const Case cases[] = {
        {R"({"bones": []})", "\"bones\""},
        {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})", "bone \"a\""},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})", "slot \"s\""},
        {R"({"bones": [{"name": "a"}], "animations": {"run": {"bones": {"a": {"rotate":
            [{"time": 1, "angle": 0}, {"time": 0.5, "angle": 0}]}}}}})", "animation \"run\""},
        {R"({"bones": [{"name": "a"}], "animations": {"run": {"bones": {"a": {"spin": []}}}}})", "spin"},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case keeps an earlier case's error from satisfying a later
        // check.
        LogCapture log;
        EXPECT_EQ(SkeletonData::FromJson(json::parse(c.doc), "bad"), nullptr) << c.doc;
        EXPECT_TRUE(log.Contains(LogType::Error, c.expect)) << log.Dump();
        // The name passed to FromJson must be in the message too, so that an error can be traced
        // to its asset as well as to the element.
        EXPECT_TRUE(log.Contains(LogType::Error, "SkeletonData bad")) << log.Dump();
    }
}

TEST_F(SkeletonTest, CompleteEventsForOneShotLoopingReplacedAndEmptyEntries) {
    SkeletonAnimation* s = Make();
    s->tracks().SetAnimation(0, "a", true);   // loops: each cycle
    s->tracks().SetAnimation(1, "b", false);  // one-shot: once
    // Track 1 reaches the end of "b" at 0.5 s. The loop on track 0 passes 1.0 s and 2.0 s, so
    // "0:a" follows twice and the half-finished third cycle adds nothing.
    for (int i = 0; i < 25; ++i) s->Advance(0.1f);  // 2.5 s
    EXPECT_EQ(completes, (std::vector<std::string>{"1:b", "0:a", "0:a"}));

    completes.clear();
    s->tracks().SetAnimation(1, "a", false);
    // Track 0 moves from 2.5 s to 3.4 s and finishes its third cycle at 3.0 s. Track 1's "a" stops
    // at 0.9 s of its 1 s.
    s->Advance(0.9f);
    s->tracks().SetAnimation(1, "b", false);  // replaced before its end
    // The new "b" gets to 0.4 s of 0.5 s, still short of its end when the empty animation replaces
    // it below.
    s->Advance(0.4f);
    EXPECT_EQ(completes, (std::vector<std::string>{"0:a"}));  // the loop's third cycle only
    completes.clear();
    s->tracks().SetEmptyAnimation(1, 0.5f);  // fades "b" out: neither completes
    // One more second takes track 0 from 3.8 s to 4.8 s, past the cycle end at 4.0 s, hence a
    // single "0:a". The fading "b" would pass its own end in this time but must stay silent.
    for (int i = 0; i < 10; ++i) s->Advance(0.1f);
    EXPECT_EQ(completes, (std::vector<std::string>{"0:a"}));
    // The empty entry stays current on the track even after its 0.5 s fade has run out.
    EXPECT_TRUE(s->tracks().GetCurrent(1)->IsEmpty());
}

TEST_F(SkeletonTest, QueuedAnimationTakesOverAtTheEndOfTheCurrentOne) {
    SkeletonAnimation* s = Make();
    s->tracks().SetAnimation(0, "b", false);
    // A delay of 0 means "when the current entry ends", so the stored delay becomes the 0.5 s
    // length of "b".
    TrackEntry* next = s->tracks().AddAnimation(0, "a", true, 0.0f);
    EXPECT_FLOAT_EQ(next->delay(), 0.5f);
    s->Advance(0.4f);
    EXPECT_EQ(s->tracks().GetCurrent(0)->animationName(), "b");
    // The total is now 0.6 s, which is 0.1 s past the end of "b". That remainder is carried into
    // the queued entry, so no time is lost at the switch.
    s->Advance(0.2f);
    // The entry returned by AddAnimation is the very one that becomes current, so settings made on
    // it while it is queued still count.
    EXPECT_EQ(s->tracks().GetCurrent(0), next);
    EXPECT_NEAR(next->trackTime(), 0.1f, 1e-5f);
    EXPECT_EQ(completes, (std::vector<std::string>{"0:b"}));  // it reached its end before the queue took over
}

TEST_F(SkeletonTest, EmptyFadeLetsTheLowerTrackShowAgain) {
    SkeletonAnimation* s = Make();
    s->tracks().SetAnimation(0, "a", true);
    s->tracks().SetAnimation(1, "b", true);
    s->Advance(0.5f);
    EXPECT_FLOAT_EQ(ArmAngle(s), -30.0f);  // track 1 over track 0
    // The fade replaces "b" with nothing over 0.5 s, and as the weight of track 1 drops, the pose
    // of track 0 comes through.
    s->tracks().SetEmptyAnimation(1, 0.5f);
    s->Advance(0.25f);                     // half faded: between -30 and track 0's 67.5
    // Track 0 is at 0.75 s, so its angle is 0.75 * 90 = 67.5. With both at half weight the result
    // is 18.75.
    EXPECT_NEAR(ArmAngle(s), (-30.0f + 67.5f) * 0.5f, 1e-3f);
    s->Advance(0.25f);
    EXPECT_NEAR(ArmAngle(s), 0.0f, 1e-3f);  // track 0 alone, at the start of its second cycle
}

TEST_F(SkeletonTest, ReinitialisingWithOverwriteDropsSubscribersAndTracks) {
    SkeletonAnimation* s = Make();
    int entryCompletes = 0;
    TrackEntry* e = s->tracks().SetAnimation(0, "b", false);
    // This subscriber sits on the entry itself, while the one from Make() sits on the whole track
    // set. Re-initialising has to drop both.
    e->complete.Add(Action<TrackEntry*>(this, [&](TrackEntry*) { ++entryCompletes; }));
    s->Initialize(false);  // built already: nothing changes
    EXPECT_EQ(s->tracks().GetCurrent(0), e);
    s->Initialize(true);
    EXPECT_EQ(s->tracks().GetCurrent(0), nullptr);
    EXPECT_EQ(s->tracks().complete.Count(), 0u);
    s->tracks().SetAnimation(0, "b", false);
    // One second is well past the 0.5 s end of "b", so a subscriber that had survived would have
    // been called by now.
    s->Advance(1.0f);
    EXPECT_TRUE(completes.empty());
    EXPECT_EQ(entryCompletes, 0);
}

TEST_F(SkeletonTest, UnknownAnimationIsAnErrorAndNothingPlays) {
    SkeletonAnimation* s = Make("hero7");
    TrackEntry* idle = s->tracks().SetAnimation(0, "a", true);
    LogCapture log;
    // A refused animation returns null, so callers must check before using the entry. The error
    // names both the object and the missing animation.
    EXPECT_EQ(s->tracks().SetAnimation(0, "fly", true), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "hero7")) << log.Dump();
    EXPECT_TRUE(log.Contains(LogType::Error, "\"fly\"")) << log.Dump();
    // The failed request must not disturb the track: the entry set before it keeps playing.
    EXPECT_EQ(s->tracks().GetCurrent(0), idle);
}

TEST_F(SkeletonTest, AdvancesOnScaledTimeTimesItsTimeScaleInTheAnimatePhase) {
    // Writes each LateUpdate into the same list as the completion, so the list shows how the two
    // interleave.
    struct Probe : ScriptBehaviour {
        std::vector<std::string>* log = nullptr;
        void LateUpdate() override { log->push_back("LateUpdate"); }
    };
    SkeletonAnimation* s = Make();
    std::vector<std::string> order;
    s->GetSceneObject()->AddComponent<Probe>()->log = &order;
    s->tracks().SetAnimation(0, "b", false)->complete.Add(
        Action<TrackEntry*>(this, [&](TrackEntry*) { order.push_back("complete"); }));
    // 15 frames at 60 per second are 0.25 s, half of "b", which leaves time to run when the clocks
    // are stopped.
    Frames(15);  // 0.25 s
    const float played = s->tracks().GetCurrent(0)->trackTime();
    EXPECT_NEAR(played, 0.25f, 1e-4f);
    s->SetTimeScale(0.0f);  // the frozen look
    Frames(60);
    // Exact equality is meant: with a time scale of 0 each frame adds nothing, so there is no
    // rounding to allow for.
    EXPECT_EQ(s->tracks().GetCurrent(0)->trackTime(), played);
    s->SetTimeScale(1.0f);
    Time::SetScale(0.0f);  // the game paused
    Frames(60);
    EXPECT_EQ(s->tracks().GetCurrent(0)->trackTime(), played);
    EXPECT_EQ(std::count(order.begin(), order.end(), "complete"), 0);
    Time::SetScale(1.0f);
    // 15 frames would bring the track to exactly 0.5 s, so one more makes sure that rounding
    // cannot leave it just short of the end.
    Frames(16);
    ASSERT_GE(order.size(), 2u);
    const auto it = std::find(order.begin(), order.end(), "complete");
    ASSERT_NE(it, order.end());
    EXPECT_EQ(*(it + 1), "LateUpdate");  // in the Animate phase, before LateUpdate
}

TEST_F(SkeletonTest, DrawItemsFollowTheBonesAndTheTint) {
    SkeletonAnimation* s = Make();
    s->SetColor(Color{1, 1, 1, 0.5f});
    s->GetTransform()->SetPosition({10, 0, 0});
    std::vector<SkeletonDrawItem> items;
    s->CollectDrawItems(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].sprite, "arm_sprite");
    EXPECT_EQ(items[0].color.a, 0.5f);
    // Column 3 of the matrix holds the translation, so this is the world x: 10 from the object
    // plus 1 from the arm bone.
    EXPECT_FLOAT_EQ(items[0].world[3][0], 11.0f);  // bone at x 1 under the object at x 10
    // The size comes straight from the slot's width and height in the data.
    EXPECT_EQ(items[0].size, Vector2(0.5f, 2.0f));
}

TEST_F(EngineFixture, AnimatorOnUnscaledTimeAdvancesWhileTheGameIsPaused) {
    SceneObject* door = SceneObject::Create("door");
    auto* scaled = door->AddComponent<Animator>();
    auto* unscaled = SceneObject::Create("panel")->AddComponent<Animator>();
    float openAmount = 0.0f;
    std::vector<std::string> ended;
    for (Animator* a : {scaled, unscaled}) {
        a->AddState("openDoor", 0.5f);
        a->AddState("closeDoor", 0.5f);
    }
    // Adds "openDoor" again, this time with a callback that receives the progress. Play() then
    // uses this later definition, as openAmount shows.
    unscaled->AddState("openDoor", 0.5f, false, [&](float t) { openAmount = t; });
    unscaled->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    unscaled->stateEnded.Add(Action<const std::string&>(this, [&](const std::string& n) { ended.push_back(n); }));
    scaled->Play("openDoor");
    unscaled->Play("openDoor");
    Time::SetScale(0.0f);
    Frames(15);
    EXPECT_EQ(scaled->normalizedTime(), 0.0f);
    // 15 frames are 0.25 s of a 0.5 s state, so progress is 0.5 although the game's time scale is
    // 0. The scaled animator stays at 0.
    EXPECT_NEAR(unscaled->normalizedTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(openAmount, 0.5f, 1e-4f);
    Frames(30);
    // After 45 frames, or 0.75 s, the state has run past its end. Progress stops at exactly 1 and
    // the end is reported once.
    EXPECT_EQ(openAmount, 1.0f);
    EXPECT_FALSE(unscaled->isPlaying());
    EXPECT_EQ(ended, (std::vector<std::string>{"openDoor"}));

    LogCapture log;
    EXPECT_FALSE(scaled->Play("slam"));
    EXPECT_TRUE(log.Contains(LogType::Error, "door")) << log.Dump();
    // A refused Play() returns false and leaves the current state as it was.
    EXPECT_EQ(scaled->currentState(), "openDoor");
}

}  // namespace
