// The view animation player over the engine's clip animation: clips started
// through it are reported the frame after they stop, and while the game is
// paused it steps the animation's own clips on real time.
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/os/Time.h"
#include "framework/ui/AnimationAgent.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;
using Zu::Vantor::AnimationAgent;

// Builds animated objects with an agent and records the clip names the agent reports. Tests
// advance frames and then read the journal.
class AnimationAgentTest : public QuibFixture {
protected:
    // An object with an animation of the given clips (`seconds` long each) and an agent.
    AnimationAgent* Make(const std::vector<std::string>& names, float seconds, bool autoPlay = false) {
        Kiva::SceneObject* go = Kiva::SceneObject::Create("Animated", true);
        // Inactive while it is put together, so the animation and the agent wake with the clips
        // already in place once it is activated below.
        go->SetActive(false);
        anim = go->AddComponent<Kiva::Animation>();
        anim->SetPlayAutomatically(autoPlay);
        for (const auto& n : names) {
            auto clip = std::make_unique<Kiva::AnimationClip>(n);
            clip->SetCurve("", Kiva::AnimatedProperty::LocalScaleX, Kiva::AnimationCurve({{0.0f, 0.0f}, {seconds, 1.0f}}));
            // Automatic play needs a default clip; the first name becomes it.
            if (autoPlay && !anim->clip()) anim->SetClip(clip.get());
            anim->AddClip(clip.get(), n);
            // The animation was given plain pointers, so the fixture keeps the clips alive. The
            // move comes last because clip is null after it.
            clips.push_back(std::move(clip));
        }
        auto* agent = go->AddComponent<AnimationAgent>();
        go->SetActive(true);
        // The listener holds its own share of the journal, so it can still write to it whatever
        // happens to the fixture's pointer.
        agent->onPlayComplete().Add(
            Kiva::Action<Kiva::Object*, const std::string&>(this, [j = journal](Kiva::Object*, const std::string& c) { j->push_back(c); }));
        return agent;
    }
    // Belongs to the object of the latest Make call; an earlier one is no longer reachable through
    // it.
    Kiva::Animation* anim = nullptr;
    std::vector<std::unique_ptr<Kiva::AnimationClip>> clips;
    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
};

TEST_F(AnimationAgentTest, SameClipPlayedTwiceIsReportedTwiceAfterItStops) {
    AnimationAgent* agent = Make({"open"}, 0.5f);
    EXPECT_TRUE(agent->Play("open"));
    EXPECT_TRUE(agent->Play("open"));
    Frames(20, 0.02);  // 0.4 s: still playing
    EXPECT_TRUE(journal->empty());
    // Together 0.6 s, past the clip's 0.5 s. Both Play calls are reported when the clip stops.
    Frames(10, 0.02);
    EXPECT_EQ(*journal, (std::vector<std::string>{"open", "open"}));
}

// Play returns false for an unknown name, yet a caller waiting for the end still gets its report.
// An empty name is not reported at all.
TEST_F(AnimationAgentTest, UnknownClipCannotPlayButIsReportedNextFrame) {
    AnimationAgent* agent = Make({"open"}, 0.5f);
    EXPECT_FALSE(agent->CanPlay("missing"));
    EXPECT_FALSE(agent->Play("missing"));
    EXPECT_FALSE(agent->Play(""));
    Frames(1);
    EXPECT_EQ(*journal, (std::vector<std::string>{"missing"}));
}

TEST_F(AnimationAgentTest, NameOutsideTheListRefillsItFromTheAnimation) {
    AnimationAgent* agent = Make({"open", "close"}, 0.5f);
    // Index 1 lies outside this one-name list, so the lookup refills the list from the animation's
    // clips and then finds "close".
    agent->m_ClipNames = {"only"};
    EXPECT_EQ(agent->GetAnimateNameAt(1), "close");
    EXPECT_EQ(agent->m_ClipNames, (std::vector<std::string>{"open", "close"}));
    AnimationAgent* single = Make({"open"}, 0.5f);
    // Here the refilled list has one name as well, so the index stays out of range and the result
    // is empty.
    EXPECT_EQ(single->GetAnimateNameAt(1), "");
}

TEST_F(AnimationAgentTest, PausedGameStepsAnAutomaticClipOnRealTime) {
    // At scale 0 game time stands still, so progress of the clip can come only from real time.
    Kiva::Time::SetScale(0.0f);
    Make({"idle"}, 0.5f, true);
    ASSERT_TRUE(anim->IsPlaying("idle"));
    Frames(3, 0.1);
    EXPECT_TRUE(anim->IsPlaying("idle"));
    EXPECT_GT(anim->GetState("idle")->time(), 0.0f);
    // 0.6 s in total against a clip of 0.5 s: the clip has stopped and its time is back at the
    // start.
    Frames(3, 0.1);
    EXPECT_FALSE(anim->IsPlaying("idle"));
    EXPECT_FLOAT_EQ(anim->GetState("idle")->normalizedTime(), 0.0f);
}

TEST_F(AnimationAgentTest, DestroyedAgentNeverDeliversAPendingReport) {
    AnimationAgent* agent = Make({"open"}, 0.1f);
    agent->Play("open");
    Kiva::Object::DestroyNow(agent);
    // 0.4 s is well past the clip's 0.1 s, so a report that was still pending would have arrived
    // by now.
    Frames(20, 0.02);
    EXPECT_TRUE(journal->empty());
}

// A view closing with its close clip: the window closes the frame the agent
// reports the clip's end, long before the time-out.
TEST_F(AnimationAgentTest, WindowClosesWhenTheCloseClipEnds) {
    Kiva::SceneObject* t = AddViewTemplate("Shop");
    auto* anim2 = t->AddComponent<Kiva::Animation>();
    anim2->SetPlayAutomatically(false);
    for (const char* n : {"open", "close"}) {
        auto clip = std::make_unique<Kiva::AnimationClip>(n);
        clip->SetCurve("", Kiva::AnimatedProperty::LocalScaleX, Kiva::AnimationCurve({{0.0f, 0.0f}, {0.4f, 1.0f}}));
        anim2->AddClip(clip.get(), n);
        // The clips must outlive the template and the view made from it, so they are stored in the
        // fixture.
        clips.push_back(std::move(clip));
    }
    t->AddComponent<AnimationAgent>()->m_ClipNames = {"open", "close"};
    UIWindow* w = Open("Shop");
    Frames(1);
    ASSERT_NE(w->viewObject(), nullptr);
    auto* live = w->viewObject()->GetComponent<Kiva::Animation>();
    ASSERT_NE(live, nullptr);
    // The live view is a separate object from the template. If its animation came without clips,
    // it gets the same ones here, or there would be no close clip to wait for.
    if (live->clipCount() == 0)
        for (auto& c : clips) live->AddClip(c.get(), c->Name());
    Frames(30, 0.02);  // the open clip ends
    root->CloseUIWindow(w);
    // The window is still registered right after the close call, because the close clip has yet to
    // play.
    EXPECT_EQ(root->GetOpenedWindow(w->internalID()), w);
    // Longer than the close clip's 0.4 s, so its end has been reported and the window is gone.
    Frames(30, 0.02);  // 0.6 s
    EXPECT_EQ(root->GetOpenedWindow(w->internalID()), nullptr);
}

}  // namespace
}  // namespace Tavo::Testing
