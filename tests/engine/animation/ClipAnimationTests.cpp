// Clip animation: play, sample, stop, normalised time, wrap modes, bad data.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/os/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;
using Tavo::Testing::EngineFixture;
using Tavo::Testing::LogCapture;

namespace {

// Gives each test a panel with a child named Body that carries a CanvasGroup. Tests attach an
// Animation to the panel, and curve paths start there: an empty path is the panel itself and
// "Body" is the child. OpenClip builds the clip that most checks play, with the wrap mode as its
// one variable.
class ClipAnimationTest : public EngineFixture {
protected:
    // "Open": the panel's scale x 0 -> 1 and its child's group alpha 0 -> 1 over 0.5 s.
    static std::unique_ptr<AnimationClip> OpenClip(int wrap = 0) {
        std::string error;
        auto clip = AnimationClip::FromJson(nlohmann::json::parse(R"({
            "wrapMode": )" + std::to_string(wrap) + R"(,
            "curves": [
              {"path": "", "property": "localScale.x", "keys": [[0, 0], [0.5, 1]]},
              {"path": "Body", "property": "alpha", "keys": [[0, 0], [0.5, 1]]}]})"),
                                            "Open", error);
        // A fatal ASSERT cannot be used here, because it returns without a value and this function
        // returns the clip.
        EXPECT_TRUE(clip) << error;
        return clip;
    }
    void SetUp() override {
        EngineFixture::SetUp();
        panel_ = SceneObject::Create("Panel", true);
        SceneObject* body = SceneObject::Create("Body", true);
        // The child must sit under the panel before a clip plays, or the "Body" path would find
        // nothing.
        body->GetTransform()->SetParent(panel_->GetTransform(), false);
        group_ = body->AddComponent<CanvasGroup>();
    }
    SceneObject* panel_ = nullptr;
    CanvasGroup* group_ = nullptr;
};

}  // namespace

TEST_F(ClipAnimationTest, PlaySampleStopAndNormalisedTime) {
    auto clip = OpenClip();
    auto* anim = panel_->AddComponent<Animation>();
    // The animation receives a raw pointer; the test's unique_ptr keeps the clip alive while it
    // plays.
    anim->AddClip(clip.get(), "Open");
    EXPECT_FALSE(anim->Play("Close")) << "no such clip";
    ASSERT_TRUE(anim->Play("Open"));
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_TRUE(anim->IsPlaying("Open"));
    // No frame has run yet, so Play itself must have applied the pose at time 0.
    EXPECT_FLOAT_EQ(panel_->GetTransform()->localScale().x, 0.0f) << "the first frame applies at once";

    Frames(15, 1.0 / 60.0);  // 0.25 s
    AnimationState* s = anim->GetState("Open");
    // 0.25 s of a 0.5 s clip is half way, and both linear curves run from 0 to 1, so time, scale
    // and alpha all read 0.5.
    EXPECT_NEAR(s->normalizedTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(panel_->GetTransform()->localScale().x, 0.5f, 1e-4f);
    EXPECT_NEAR(group_->alpha(), 0.5f, 1e-4f);

    // Setting the time and sampling applies that pose.
    s->SetNormalizedTime(0.9f);
    // No frame passes between setting the time and this call, so the new pose can only come from
    // Sample. A normalised 0.9 is 0.45 s into the clip.
    anim->Sample();
    EXPECT_NEAR(panel_->GetTransform()->localScale().x, 0.9f, 1e-4f);

    // Once: the last frame is applied, then the clip stops and rewinds.
    Frames(10);
    EXPECT_FALSE(anim->IsPlaying("Open"));
    // The scale stays at 1 although the time below is back at 0: rewinding does not apply the
    // first frame again.
    EXPECT_FLOAT_EQ(panel_->GetTransform()->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);

    anim->Play("Open");
    Frames(6);
    anim->Stop("Open");
    EXPECT_FALSE(anim->isPlaying());
    // Read after Stop, so the test fixes only that the pose no longer changes, not which pose Stop
    // leaves.
    const float stoppedAt = panel_->GetTransform()->localScale().x;
    Frames(5);
    EXPECT_FLOAT_EQ(panel_->GetTransform()->localScale().x, stoppedAt) << "a stopped clip changes nothing";
}

TEST_F(ClipAnimationTest, WrapModesAndScaledTime) {
    // Each case runs 0.75 s, one and a half lengths of the clip, so the wrap modes end in states
    // that tell them apart. Loop and ping-pong share the scale 0.5 here, since both are then at
    // 0.25 s.
    struct Case {
        int wrap;
        double seconds;
        float scale;
        bool playing;
    } cases[] = {
        {2, 0.75, 0.5f, true},   // loop: 0.75 -> 0.25
        {4, 0.75, 0.5f, true},   // ping-pong: 0.75 -> back at 0.25
        {8, 0.75, 1.0f, true},   // clamp forever: holds the end and plays on
        {1, 0.75, 1.0f, false},  // once
    };
    for (const Case& c : cases) {
        auto clip = OpenClip(c.wrap);
        auto* anim = panel_->AddComponent<Animation>();
        anim->AddClip(clip.get(), "Open");
        anim->Play("Open");
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not
        // lose one: 45.5 becomes 45.
        Frames(static_cast<int>(c.seconds * 60.0 + 0.5));
        EXPECT_NEAR(panel_->GetTransform()->localScale().x, c.scale, 1e-3f) << "wrap " << c.wrap;
        EXPECT_EQ(anim->isPlaying(), c.playing) << "wrap " << c.wrap;
        // Removed at once so that the next case has the panel to itself, and before this case's
        // clip is freed at the end of the loop body.
        Object::DestroyNow(anim);
    }
    // Time scale 0 freezes clip animation.
    auto clip = OpenClip(2);
    auto* anim = panel_->AddComponent<Animation>();
    anim->AddClip(clip.get(), "Open");
    anim->Play("Open");
    // The scale is shared by everything that uses Time, so it is set back to 1 once the check is
    // done.
    Time::SetScale(0.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(anim->GetState("Open")->time(), 0.0f);
    Time::SetScale(1.0f);
}

TEST_F(ClipAnimationTest, AutoPlayOnEnableAndBadClipData) {
    auto clip = OpenClip();
    // The panel is inactive while the component and its clip are set up, so activating it is what
    // starts the clip; Play is not called.
    panel_->SetActive(false);
    auto* anim = panel_->AddComponent<Animation>();
    anim->SetClip(clip.get());
    panel_->SetActive(true);
    EXPECT_TRUE(anim->IsPlaying("Open"));

    struct Bad {
        const char* json;
        const char* error;
    } bad[] = {
        {R"({"curves": 3})", "'curves' must be an array"},
        {R"({"curves": [{"property": "spin", "keys": [[0, 1]]}]})", "curve 0: unknown property 'spin'"},
        {R"({"curves": [{"property": "alpha", "keys": [[0]]}]})", "curve 0 (alpha): a key is"},
        {R"({"curves": [{"property": "alpha", "keys": []}]})", "needs a non-empty \"keys\" array"},
    };
    // Each malformed clip must yield null together with a message. Only a fragment of the message
    // is compared, so its wording around that part may change.
    for (const Bad& b : bad) {
        std::string error;
        EXPECT_EQ(AnimationClip::FromJson(nlohmann::json::parse(b.json), "Bad", error), nullptr) << b.json;
        EXPECT_NE(error.find(b.error), std::string::npos) << error;
    }

    // A curve on a missing object: reported once, the rest still animates.
    std::string error;
    auto broken = AnimationClip::FromJson(nlohmann::json::parse(R"({"curves": [
        {"path": "Nope", "property": "alpha", "keys": [[0, 0], [1, 1]]},
        {"path": "", "property": "localScale.y", "keys": [[0, 0], [1, 1]]}]})"), "Broken", error);
    ASSERT_TRUE(broken) << error;
    LogCapture log;
    anim->AddClip(broken.get(), "Broken");
    anim->Play("Broken");
    Frames(30);
    // The clip runs for 30 frames, so a report on every frame would give far more than one error.
    EXPECT_EQ(log.Count(LogType::Error), 1u) << log.Dump();
    EXPECT_TRUE(log.Contains("clip 'Broken' animates 'Nope', which is missing (object Panel)")) << log.Dump();
    // Thirty frames are 0.5 s of a 1 s curve. The second curve reaching 0.5 shows that the missing
    // object before it did not stop the clip.
    EXPECT_NEAR(panel_->GetTransform()->localScale().y, 0.5f, 1e-3f);
}
