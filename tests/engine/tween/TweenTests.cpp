// Tweening: eases, loops, timing on scaled and real time, kill rules,
// sequences, property ownership between tweens, and the frame point.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/os/Time.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;
using Tavo::Testing::EngineFixture;
using Tavo::Testing::LogCapture;

namespace {

class TweenTest : public EngineFixture {
protected:
    Transform* Make(const char* name = "t") { return SceneObject::Create(name)->GetTransform(); }
    // Steps the manager directly: exact, independent of the frame clocks.
    static void Run(float seconds, float dt = 0.1f) {
        // Rounds to the nearest step, since a division such as 0.3 / 0.1 can land just below a
        // whole number and truncation would lose a step.
        const int n = static_cast<int>(std::lround(seconds / dt));
        // Passes the same dt as scaled and real time, so both kinds of tween advance alike.
        for (int i = 0; i < n; ++i) Tweens::Step(dt, dt);
    }
};

struct EaseCase {
    Ease ease;
    float half;
};

TEST(Ease, ValuesAtStartHalfAndEnd) {
    const EaseCase cases[] = {
        {Ease::Linear, 0.5f},        {Ease::InQuad, 0.25f},       {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},     {Ease::OutCubic, 0.875f},    {Ease::InOutCubic, 0.5f},
        {Ease::OutQuint, 0.96875f},  {Ease::OutSine, 0.7071068f}, {Ease::InBack, -0.0876975f},
        {Ease::OutBack, 1.0876975f}, {Ease::OutElastic, 1.015625f},
    };
    // The ends are compared exactly, because a tween has to land on its end value without
    // rounding. At half way OutQuint gives 1 - 0.5^5 = 0.96875, while InBack and OutBack go
    // outside the range from 0 to 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_EQ(EvaluateEase(c.ease, 0.0f), 0.0f);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.half, 1e-5f);
        EXPECT_EQ(EvaluateEase(c.ease, 1.0f), 1.0f);
    }
    const EaseCurve curve{{0.0f, 0.0f}, {0.5f, 0.2f}, {1.0f, 1.0f}};
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.2f);
    // The curve is straight between its keys: 0.75 is half way from 0.5 to 1, so the value is half
    // way from 0.2 to 1.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.75f), 0.6f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndEndValueIsExact) {
    Transform* t = Make();
    t->SetLocalPosition({0.1f, 0, 0});
    Tweens::LocalMoveX(t, 0.7f, 1.0f);
    Run(0.5f);
    EXPECT_NEAR(t->localPosition().x, 0.1f + 0.6f * 0.75f, 1e-5f);
    // Uneven steps: the end value is set, not accumulated.
    for (int i = 0; i < 8; ++i) Tweens::Step(0.0713f, 0.0713f);
    EXPECT_EQ(t->localPosition().x, 0.7f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

struct LoopCase {
    int loops;
    LoopType type;
    float expectedEnd;
};

// Restart runs each loop from 0 to 10 and so ends at 10 whatever the count; Yoyo turns back on
// every second loop and ends at 0 for even counts.
TEST_F(TweenTest, LoopsAndYoyoEndValues) {
    const LoopCase cases[] = {
        {1, LoopType::Restart, 10.0f}, {2, LoopType::Restart, 10.0f}, {2, LoopType::Yoyo, 0.0f},
        {3, LoopType::Yoyo, 10.0f},    {4, LoopType::Yoyo, 0.0f},
    };
    for (const auto& c : cases) {
        Transform* t = Make();
        int steps = 0;
        bool completed = false;
        Tweens::LocalMoveX(t, 10.0f, 1.0f)
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { completed = true; });
        Run(0.5f);
        // Goes 0.3 s past the last loop, to show that the value stays put. The tween also has to
        // end within this round, as its callbacks refer to the round's local variables.
        Run(static_cast<float>(c.loops) - 0.5f + 0.3f);
        SCOPED_TRACE(c.loops);
        EXPECT_EQ(t->localPosition().x, c.expectedEnd);
        EXPECT_TRUE(completed);
        EXPECT_EQ(steps, c.loops);
    }
}

TEST_F(TweenTest, YoyoForeverComesBackHalfway) {
    Transform* t = Make();
    Tween tw = Tweens::LocalMoveY(t, 2.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Run(1.5f);
    // At 1.5 s the second loop is half way back from 2 to 0. Ten more seconds are five full
    // there-and-back cycles, so the value is 1 again, with a wider tolerance for the rounding of
    // 100 more steps.
    EXPECT_NEAR(t->localPosition().y, 1.0f, 1e-5f);
    Run(10.0f);
    EXPECT_NEAR(t->localPosition().y, 1.0f, 1e-4f);
    EXPECT_TRUE(tw.IsPlaying());
}

TEST_F(TweenTest, KillByTargetWithAndWithoutComplete) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        Transform* t = Make();
        int completes = 0, kills = 0;
        Tweens::LocalMoveX(t, 4.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] {
            ++kills;
        });
        Tweens::Scale(t, 2.0f, 1.0f).SetEase(Ease::Linear);
        Run(0.5f);
        // Both tweens were made on the Transform, yet are found through its SceneObject. With
        // complete set they jump to their ends and OnComplete runs; without it the half-way values
        // stay: 4 x 0.5 = 2, and 1 + (2 - 1) x 0.5 = 1.5.
        EXPECT_EQ(Tweens::KillTarget(t->GetSceneObject(), complete), 2);
        EXPECT_EQ(t->localPosition().x, complete ? 4.0f : 2.0f);
        EXPECT_EQ(t->localScale().x, complete ? 2.0f : 1.5f);
        EXPECT_EQ(completes, complete ? 1 : 0);
        EXPECT_EQ(kills, 1);
        Run(1.0f);
        EXPECT_EQ(t->localPosition().x, complete ? 4.0f : 2.0f);
        EXPECT_FALSE(Tweens::IsTweening(t));
    }
}

TEST_F(TweenTest, RealTimeTweensRunAtTimeScaleZeroWhileScaledOnesFreeze) {
    Transform* scaled = Make("scaled");
    Transform* real = Make("real");
    Tweens::LocalMoveX(scaled, 1.0f, 0.5f);
    // SetUpdate(true) moves this tween to real time, which keeps running while the time scale is
    // 0.
    Tweens::LocalMoveX(real, 1.0f, 0.5f).SetUpdate(true);
    Time::SetScale(0.0f);
    Frames(60);  // one real second
    EXPECT_EQ(scaled->localPosition().x, 0.0f);
    EXPECT_EQ(real->localPosition().x, 1.0f);
    Time::SetScale(1.0f);
    Frames(60);
    EXPECT_EQ(scaled->localPosition().x, 1.0f);
}

TEST_F(TweenTest, CompleteRunsInTheAnimatePhaseBeforeLateUpdate) {
    struct Probe : ScriptBehaviour {
        std::vector<std::string>* log = nullptr;
        void Update() override { log->push_back("Update"); }
        void LateUpdate() override { log->push_back("LateUpdate"); }
    };
    std::vector<std::string> log;
    Transform* t = Make();
    t->GetSceneObject()->AddComponent<Probe>()->log = &log;
    // At 60 frames a second a frame is about 0.017 s, so 0.01 s is over within the first one.
    Tweens::LocalMoveX(t, 1.0f, 0.01f).OnComplete([&] { log.push_back("Complete"); });
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Update", "Complete", "LateUpdate"}));
}

// The step sleeps through frames without tweens; a tween made after such
// frames (here from an Update, before the animate point) still advances in
// the frame it was made in, and the step sleeps again once it is done.
TEST_F(TweenTest, TweenMadeAfterIdleFramesAdvancesInItsOwnFrame) {
    struct Starter : ScriptBehaviour {
        bool go = false;
        void Update() override {
            if (!go) return;
            go = false;
            Tweens::LocalMoveX(GetTransform(), 1.0f, 1.0f).SetEase(Ease::Linear);
        }
    };
    Transform* t = Make();
    auto* starter = t->GetSceneObject()->AddComponent<Starter>();
    Frames(3);
    starter->go = true;
    Frames(1);
    EXPECT_GT(t->localPosition().x, 0.0f);
    const float afterOne = t->localPosition().x;
    Frames(1);
    EXPECT_GT(t->localPosition().x, afterOne);
    Frames(120);
    EXPECT_FLOAT_EQ(t->localPosition().x, 1.0f);
}

TEST_F(TweenTest, SequenceAppendJoinInsertTiming) {
    Transform* a = Make("a");
    Transform* b = Make("b");
    std::vector<std::pair<std::string, float>> calls;
    float clock = 0.0f;
    Sequence s = Tweens::NewSequence();
    // Append places a tween at the current end, Join at the start of the last appended one, and
    // Insert at a given time. This gives a.x 0 to 1 s, b.x 0 to 0.5, a.y 1 to 2, b.z 0.25 to 0.75,
    // and a pause from 2 to 2.5.
    s.Append(Tweens::LocalMoveX(a, 1.0f, 1.0f).SetEase(Ease::Linear))
        .Join(Tweens::LocalMoveX(b, 1.0f, 0.5f).SetEase(Ease::Linear))
        .Append(Tweens::LocalMoveY(a, 1.0f, 1.0f).SetEase(Ease::Linear))
        .Insert(0.25f, Tweens::LocalMoveZ(b, 1.0f, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .AppendCallback([&] { calls.emplace_back("end", clock); })
        .InsertCallback(1.0f, [&] { calls.emplace_back("at1", clock); });
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    bool done = false;
    s.OnComplete([&] { done = true; });
    for (int i = 0; i < 10; ++i) {
        clock += 0.1f;
        Tweens::Step(0.1f, 0.1f);
        if (i == 4) {  // 0.5 s
            EXPECT_NEAR(a->localPosition().x, 0.5f, 1e-5f);
            EXPECT_EQ(b->localPosition().x, 1.0f);       // joined: ran from 0 to 0.5
            EXPECT_NEAR(b->localPosition().z, 0.5f, 1e-5f);  // inserted at 0.25
            EXPECT_EQ(a->localPosition().y, 0.0f);
        }
    }
    Run(1.0f);
    EXPECT_EQ(a->localPosition().y, 1.0f);
    EXPECT_FALSE(done);
    Run(0.6f);
    EXPECT_TRUE(done);
    ASSERT_EQ(calls.size(), 2u);
    // Callbacks run by their place on the timeline, not in the order they were added.
    EXPECT_EQ(calls[0].first, "at1");
    EXPECT_EQ(calls[1].first, "end");
}

TEST_F(TweenTest, SequenceEaseWarpsTheWholeTimeline) {
    Transform* t = Make();
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear))
        .Append(Tweens::LocalMoveX(t, 2.0f, 1.0f).SetEase(Ease::Linear));
    s.SetEase(Ease::OutQuad);
    Run(1.0f);  // half the sequence: warped to 0.75 of it = 1.5 s of timeline
    // At 1.5 s the first move has ended at 1 and the second is half way from there to 2. The
    // second starts from the value the first left behind, not from the one at creation.
    EXPECT_NEAR(t->localPosition().x, 1.5f, 1e-4f);
    Run(1.0f);
    EXPECT_EQ(t->localPosition().x, 2.0f);
}

TEST_F(TweenTest, SequenceLoopsRestartAndYoyo) {
    for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
        SCOPED_TRACE(static_cast<int>(type));
        Transform* t = Make();
        int callbacks = 0, steps = 0;
        float midSecondLoop = -1.0f;
        Sequence s = Tweens::NewSequence();
        s.Append(Tweens::LocalMoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear)).AppendCallback([&] { ++callbacks; });
        s.SetLoops(2, type).OnStepComplete([&] { ++steps; });
        // Steps of 0.125 s are exact in binary, so six of them make exactly 0.75 s, the middle of
        // the second loop, and the loop ends at 0.5 and 1 s fall on steps.
        Run(0.75f, 0.125f);
        midSecondLoop = t->localPosition().x;
        Run(0.5f, 0.125f);
        EXPECT_NEAR(midSecondLoop, 0.5f, 1e-5f);  // restart: 0 -> 1 again; yoyo: back from 1
        EXPECT_EQ(t->localPosition().x, type == LoopType::Restart ? 1.0f : 0.0f);
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(callbacks, type == LoopType::Restart ? 2 : 1);  // callbacks fire going forward only
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(TweenTest, EmptySequenceCompletesOnItsNextStep) {
    bool done = false;
    Tweens::NewSequence().OnComplete([&] { done = true; });
    EXPECT_FALSE(done);
    // A step of zero length is enough: with no duration the sequence is already at its end, but
    // completion still waits for a step.
    Tweens::Step(0.0f, 0.0f);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, LaterStartedTweenWinsTheProperty) {
    Transform* t = Make();
    Tweens::LocalMoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.2f);  // made first, starts later
    Tweens::LocalMoveX(t, -10.0f, 1.0f).SetEase(Ease::Linear);
    Run(0.1f);
    EXPECT_NEAR(t->localPosition().x, -1.0f, 1e-5f);
    Run(0.3f);  // the delayed tween started at 0.2 s: it now writes last
    // By now the tween towards -10 would have x at -4. A positive value can come only from the
    // tween that started later, which overrides it although it was made first.
    EXPECT_GT(t->localPosition().x, 0.0f);
}

TEST_F(TweenTest, DestroyedTargetDiesSilently) {
    LogCapture log;
    Transform* t = Make();
    int calls = 0;
    Tween tw = Tweens::LocalMoveX(t, 1.0f, 1.0f).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; }).OnKill([&] {
        ++calls;
    });
    Run(0.2f);
    const int before = calls;
    // The counter covers update, complete and kill callbacks, so the unchanged count below means
    // that not even OnKill runs for a destroyed target. The handle tw stays usable and reports the
    // tween as inactive.
    Object::DestroyNow(t->GetSceneObject());
    Run(2.0f);
    EXPECT_EQ(calls, before);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Exception), 0u) << log.Dump();
}

TEST_F(TweenTest, TweensOnInactiveObjectsKeepRunning) {
    Transform* t = Make();
    t->GetSceneObject()->SetActive(false);
    Tweens::LocalMoveX(t, 1.0f, 0.5f);
    Frames(40);
    EXPECT_EQ(t->localPosition().x, 1.0f);
}

TEST_F(TweenTest, ExceptionInCallbackIsLoggedAndTweensGoOn) {
    LogCapture log;
    Transform* t = Make();
    // Throws in the middle of the other tween's run, which has 0.2 s left and must still reach its
    // end.
    Tweens::DelayedCall(0.1f, [] { throw std::runtime_error("boom"); });
    Tweens::LocalMoveX(t, 1.0f, 0.3f);
    Run(0.5f);
    EXPECT_TRUE(log.Contains(LogType::Exception, "boom"));
    EXPECT_EQ(t->localPosition().x, 1.0f);
}

TEST_F(TweenTest, KillByIdFromTextNumberAndPointer) {
    Transform* t = Make();
    Tweens::LocalMoveX(t, 1.0f, 1.0f).SetId("bar");
    Tweens::LocalMoveY(t, 1.0f, 1.0f).SetId(int64_t{7});
    Tweens::Scale(t, 3.0f, 1.0f).SetId(t);
    EXPECT_TRUE(Tweens::IsTweening("bar"));
    EXPECT_EQ(Tweens::Kill("bar"), 1);
    EXPECT_EQ(Tweens::Kill("bar"), 0);
    EXPECT_EQ(Tweens::Kill(int64_t{7}), 1);
    EXPECT_EQ(Tweens::Kill(static_cast<const void*>(t)), 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, FromAndRelative) {
    Transform* t = Make();
    t->SetLocalPosition({1, 0, 0});
    // From swaps the ends: the tween starts at 5 and runs to 1, the value held when it was made.
    Tweens::LocalMoveX(t, 5.0f, 1.0f).From();
    EXPECT_EQ(t->localPosition().x, 5.0f);  // jumps to the given value at once
    Run(1.0f);
    EXPECT_EQ(t->localPosition().x, 1.0f);
    // With SetRelative the 2 is added to the starting value, 1 + 2 = 3.
    Tweens::LocalMoveX(t, 2.0f, 1.0f).SetRelative();
    Run(1.0f);
    EXPECT_EQ(t->localPosition().x, 3.0f);
}

TEST_F(TweenTest, PauseRestartRewindAndAutoKillOff) {
    Transform* t = Make();
    int rewinds = 0;
    // With auto-kill off the finished tween stays active, so the handle can still rewind and
    // restart it.
    Tween tw = Tweens::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear).SetAutoKill(false).OnRewind([&] { ++rewinds; });
    Run(0.5f);
    tw.Pause();
    Run(0.5f);
    EXPECT_NEAR(t->localPosition().x, 0.5f, 1e-5f);
    tw.Play();
    Run(1.0f);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_TRUE(tw.IsComplete());
    tw.Rewind();
    EXPECT_EQ(t->localPosition().x, 0.0f);
    EXPECT_EQ(rewinds, 1);
    EXPECT_FALSE(tw.IsPlaying());
    tw.Restart();  // already at the start: no second rewind
    EXPECT_EQ(rewinds, 1);
    Run(0.3f);
    EXPECT_NEAR(t->localPosition().x, 0.3f, 1e-5f);
}

TEST_F(TweenTest, ReusedSequenceRewoundFromItsOwnCompletion) {
    // A toast: built once, paused, restarted for every show, rewound when done.
    Transform* t = Make();
    int shown = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveY(t, 100.0f, 1.0f)).SetAutoKill(false);
    s.OnRewind([&] { t->GetSceneObject()->SetActive(false); });
    s.Pause();
    for (int round = 0; round < 2; ++round) {
        t->GetSceneObject()->SetActive(true);
        // The lambda holds its own copy of the handle, and is mutable because Rewind is called on
        // that copy. Setting it in each round replaces the earlier callback, so shown rises by one
        // a round.
        s.OnComplete([&, s]() mutable {
            ++shown;
            s.Rewind();
        });
        // Restart must not run OnRewind when the sequence is already at its start; that callback
        // would hide the object just shown.
        s.Restart();
        Run(0.5f);
        EXPECT_TRUE(t->GetSceneObject()->IsActiveSelf());
        Run(0.6f);
        EXPECT_FALSE(t->GetSceneObject()->IsActiveSelf());
        EXPECT_EQ(t->localPosition().y, 0.0f);
    }
    EXPECT_EQ(shown, 2);
}

TEST_F(TweenTest, CallbacksMayReplaceOrKillTheirOwnTween) {
    // Big captures live on the heap: a callback destroyed while it runs would be a use after free.
    Transform* t = Make();
    std::vector<std::string> log;
    const std::string tag(64, 'x');
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(t, 1.0f, 0.2f)).SetAutoKill(false);
    s.AppendCallback([&, tag, s]() mutable {
        log.push_back("callback" + tag.substr(0, 1));
        s.Kill();
    });
    Sequence again = Tweens::NewSequence();
    again.AppendInterval(0.1f).SetAutoKill(false);
    again.OnComplete([&, tag, again]() mutable {
        log.push_back("first" + tag.substr(0, 1));
        // Replaces the callback that is running. The new one waits for the next completion, after
        // the Restart below.
        again.OnComplete([&, tag] { log.push_back("second" + tag.substr(0, 1)); });
    });
    Tween tw = Tweens::LocalMoveY(t, 1.0f, 0.2f);
    tw.OnComplete([&, tag, tw]() mutable {
        log.push_back("kill-self" + tag.substr(0, 1));
        tw.Kill();
    });
    tw.Complete();  // outside a step
    Run(0.3f);      // the first sequence's callback kills it before its completion
    again.Restart();
    Run(0.2f);
    // Complete runs its callback at once, before any step. Then the interval ends at 0.1 s, the
    // first sequence's callback comes at 0.2 s, and the restarted interval brings the replaced
    // callback.
    EXPECT_EQ(log, (std::vector<std::string>{"kill-selfx", "firstx", "callbackx", "secondx"}));
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, ShapedKindsReturnExactlyToTheirRestingValues) {
    Transform* t = Make();
    t->SetLocalPosition({1, 2, 3});
    Tweens::PunchScale(t, Vector3(0.5f), 0.5f, 8, 0.5f);
    Tweens::ShakePosition(t, 0.5f, 0.3f);
    Run(0.2f);
    // Checks that the scale really moves, so that the exact comparison afterwards means something.
    // Both tweens end at 0.5 s, and 0.6 s have run by then.
    EXPECT_NE(t->localScale(), Vector3(1.0f));
    Run(0.4f);
    EXPECT_EQ(t->localScale(), Vector3(1.0f));
    EXPECT_EQ(t->localPosition(), Vector3(1, 2, 3));

    Transform* j = Make("j");
    float highest = 0.0f;
    // OnUpdate records the peak, since the end position alone would not show that j left the
    // ground.
    Tweens::Jump(j, {4, 0, 0}, 1.0f, 2, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
        highest = std::max(highest, j->position().y);
    });
    Run(0.3f, 0.05f);
    Run(0.8f, 0.05f);
    EXPECT_EQ(j->position(), Vector3(4, 0, 0));
    EXPECT_NEAR(highest, 1.0f, 0.05f);
}

TEST_F(TweenTest, PathsPassThroughTheirPointsAtEvenSpeed) {
    Transform* t = Make();
    Tweens::Path(t, {{1, 0, 0}, {1, 1, 0}}, 1.0f, PathType::Linear).SetEase(Ease::Linear);
    Run(0.5f);
    // The path starts at t's current position, the origin, and has two pieces of length 1, so half
    // the time ends at the first point.
    EXPECT_NEAR(glm::length(t->position() - Vector3(1, 0, 0)), 0.0f, 1e-4f);
    Run(0.5f);
    EXPECT_EQ(t->position(), Vector3(1, 1, 0));

    Transform* c = Make("c");
    float maxX = 0.0f;
    Tweens::Path(c, {{1, 1, 0}, {2, 0, 0}}, 1.0f, PathType::CatmullRom, 10).OnUpdate([&] {
        maxX = std::max(maxX, c->position().x);
    });
    Run(1.0f, 0.05f);
    EXPECT_EQ(c->position(), Vector3(2, 0, 0));
    EXPECT_LE(maxX, 2.05f);
}

TEST_F(TweenTest, RenderAndGenericKinds) {
    SceneObject* o = SceneObject::Create("r");
    auto* sr = o->AddComponent<SpriteRenderer>();
    Material* m = Material::Create();
    m->SetColor("_ColorF", Color{1, 0, 0, 0});
    float fill = 0.0f;
    Tweens::Fade(sr, 0.0f, 0.2f);
    Tweens::MaterialFade(m, "_ColorF", 1.0f, 0.2f);
    Tweens::MaterialFloat(m, "_FillPhase", 1.0f, 0.2f);
    // Has no target object; each step hands the value to the setter. It runs 0.8 s, so at 0.4 s it
    // is half way while the 0.2 s tweens are done.
    Tweens::Float(0.0f, 0.8f, 0.8f, [&](float v) { fill = v; }).SetEase(Ease::Linear);
    Run(0.4f);
    EXPECT_EQ(sr->color(), (Color{1, 1, 1, 0}));
    EXPECT_EQ(m->GetColor("_ColorF"), (Color{1, 0, 0, 1}));
    EXPECT_EQ(m->GetFloat("_FillPhase"), 1.0f);
    EXPECT_NEAR(fill, 0.4f, 1e-5f);
    Run(0.4f);
    EXPECT_EQ(fill, 0.8f);

    // Create with true gives the object a RectTransform, which makes the downcast valid.
    auto* rt = static_cast<RectTransform*>(SceneObject::Create("ui", true)->GetTransform());
    Tweens::SizeDelta(rt, {50, 300}, 0.3f);
    Tweens::AnchorPosY(rt, 40.0f, 0.3f);
    Run(0.3f);
    EXPECT_EQ(rt->sizeDelta(), Vector2(50, 300));
    EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 40));
}

TEST_F(TweenTest, DelayedCallOnRealTimeAndNullTarget) {
    LogCapture log;
    int calls = 0;
    Tweens::DelayedCall(0.5f, [&] { ++calls; }, true);
    Tweens::LocalMoveX(nullptr, 1.0f, 0.2f);  // an error line, nothing else
    // No scaled time passes, so only a real-time tween can advance: 0.3 s is short of 0.5, and 0.6
    // is past it.
    Tweens::Step(0.0f, 0.3f);
    EXPECT_EQ(calls, 0);
    Tweens::Step(0.0f, 0.3f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

}  // namespace
