/*
 * Pins down the timing of the timer manager in exact frame numbers. A registered task waits in a
 * pending list, joins the running list at the next update, completes once or repeatedly there and
 * is dropped when done or disposed. The tests step the engine one frame at a time, and completion
 * callbacks note the frame they ran in, so each expected value is a duration divided by the frame
 * length. Scaled and real time, pausing, disposal by name, throwing callbacks and restarted
 * periods are covered in this way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/os/Time.h"
#include "game/core/ETimerUnitType.h"
#include "game/core/TimerMgr.h"
#include "game/core/TimerTask.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

using Tavo::Game::ETimerUnitType;
using Tavo::Game::TimerMgr;
using Tavo::Game::TimerTask;
using Tavo::Testing::LogCapture;

namespace {

// Frame length of most cases: a power of two, so the clocks add up exactly,
// and below the engine's cap on a frame's scaled delta.
constexpr double kFrame = 0.25;

class TimerTest : public Tavo::Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        mgr = TimerMgr::Instance();
    }

    // Steps frames one by one and records, per task, the frame numbers at which
    // it completed.
    void Run(int frames, double delta = kFrame) {
        for (int i = 0; i < frames; ++i) {
            // Counted before the step, so a callback sees the number of the frame it runs in,
            // starting from 1.
            ++frame;
            Frames(1, delta);
        }
    }

    // A task that appends the current frame number to `at` on each completion.
    TimerMgr::TaskPtr Track(std::vector<int>& at, float duration, int loops = 1, bool realTime = false,
                            ETimerUnitType unit = ETimerUnitType::Second, std::string name = {}) {
        // The callback keeps a reference to the vector, so the vector must live for as long as the
        // task can still complete.
        return mgr->Register(duration, unit, loops, realTime, {}, [this, &at] { at.push_back(frame); }, {}, std::move(name));
    }

    TimerMgr* mgr = nullptr;
    int frame = 0;
};

}  // namespace

TEST_F(TimerTest, LoopCountsGiveTheNumberOfCompletions) {
    struct Case {
        int loops;
        std::vector<int> frames;  // of a 1 s period over 10 s of 0.25 s frames
    };
    // A period of 1 s takes 1 / 0.25 = 4 frames. Only -1 loops without end. Zero and other
    // negative counts act like 1.
    const Case cases[] = {
        {1, {4}},
        {3, {4, 8, 12}},
        {0, {4}},
        {-5, {4}},
        {-1, {4, 8, 12, 16, 20, 24, 28, 32, 36, 40}},
    };
    // Sized up front, because growing the outer vector later would move the lists that the
    // callbacks refer to.
    std::vector<std::vector<int>> at(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) Track(at[i], 1.0f, cases[i].loops);
    Run(40);
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(at[i], cases[i].frames) << "loop count " << cases[i].loops;
    EXPECT_EQ(mgr->RunningTasks().size(), 1u) << "only the endless task keeps running";
}

TEST_F(TimerTest, UnitsConvertToSecondsOnce) {
    struct Case {
        ETimerUnitType unit;
        float amount;
        float seconds;
    };
    const Case cases[] = {
        {ETimerUnitType::Millisecond, 500.0f, 0.5f},
        {ETimerUnitType::Second, 2.0f, 2.0f},
        {ETimerUnitType::Minute, 1.5f, 90.0f},
        {ETimerUnitType::Hour, 1.0f, 3600.0f},
        {ETimerUnitType::Day, 1.0f, 86400.0f},
        {static_cast<ETimerUnitType>(9), 7.0f, 7.0f},  // an unknown unit keeps the number
    };
    // The amount is converted at registration, so Duration is in seconds: 1.5 minutes become 90,
    // and each frame then lasts 90 / 4 = 22.5 s. KivaType still reports the unit that was passed
    // in.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.unit));
        std::vector<int> at;
        auto task = Track(at, c.amount, 1, /*realTime=*/true, c.unit);
        EXPECT_EQ(task->Duration(), c.seconds);
        // The frame counter runs on across the cases, so completions are compared relative to this
        // start.
        EXPECT_EQ(task->KivaType(), c.unit);
        // Real time is not capped per frame: four frames of a quarter period.
        const int start = frame;
        Run(3, c.seconds / 4.0);
        EXPECT_TRUE(at.empty());
        Run(1, c.seconds / 4.0);
        EXPECT_EQ(at, std::vector<int>{start + 4});
    }
}

TEST_F(TimerTest, ScaledTimersFollowTheTimeScaleAndRealTimersIgnoreIt) {
    struct Case {
        bool realTime;
        float scale;
        int frames;  // frames until a 1 s timer completes; 0: not within 40 frames
    };
    // On scaled time a frame counts 0.25 s times the scale: 0.125 s at half speed needs 8 frames,
    // 0.5 s at double speed needs 2, and at scale 0 nothing adds up. The real-time rows stay at 4
    // throughout.
    const Case cases[] = {
        {false, 1.0f, 4}, {true, 1.0f, 4}, {false, 0.5f, 8}, {true, 0.5f, 4},
        {false, 0.0f, 0}, {true, 0.0f, 4}, {false, 2.0f, 2}, {true, 2.0f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "real " << c.realTime << ", scale " << c.scale);
        Kiva::Time::SetScale(c.scale);
        std::vector<int> at;
        auto task = Track(at, 1.0f, 1, c.realTime);
        const int start = frame;
        Run(40);
        EXPECT_EQ(at, c.frames ? std::vector<int>{start + c.frames} : std::vector<int>{});
        if (!c.frames) {
            // Frozen, not lost: raising the scale again lets it finish.
            Kiva::Time::SetScale(1.0f);
            Run(4);
            // 40 frozen frames contribute nothing, and the 4 frames at scale 1 then make up the
            // whole second, hence 44.
            EXPECT_EQ(at, std::vector<int>{start + 44});
        }
        // A task still alive here would keep a reference to this round's vector, which is about to
        // be destroyed.
        mgr->DisposeAll();
    }
}

TEST_F(TimerTest, AShortTimerOnScaledTimeWaitsWhileTheScaleIsZero) {
    Kiva::Time::SetScale(0.0f);
    std::vector<int> scaled, real;
    Track(scaled, 0.1f);
    Track(real, 0.1f, 1, /*realTime=*/true);
    // Ten frames of 1/60 s are about 0.167 s, enough for the 0.1 s timer on real time. After the
    // scale is restored, the same number of frames lets the scaled one finish.
    Run(10, 1.0 / 60.0);
    EXPECT_TRUE(scaled.empty());
    EXPECT_EQ(real.size(), 1u);
    Kiva::Time::SetScale(1.0f);
    Run(10, 1.0 / 60.0);
    EXPECT_EQ(scaled.size(), 1u);
}

TEST_F(TimerTest, ATaskJoinsAtTheNextUpdateAndAZeroDurationCompletesThere) {
    std::vector<int> first, second;
    // Even a zero duration needs an update: the task is pending after Register and completes in
    // frame 1. The task that its callback registers joins the pending list during that frame and
    // completes in frame 2, so a callback that keeps registering zero timers can't trap a single
    // update in a loop.
    auto task = mgr->Register(0.0f, ETimerUnitType::Second, 1, false, {}, [&] {
        first.push_back(frame);
        // Registered by a callback: waits for the next frame's update.
        Track(second, 0.0f);
    });
    EXPECT_TRUE(first.empty()) << "nothing completes inside Register";
    EXPECT_EQ(mgr->PendingTasks().size(), 1u);
    EXPECT_TRUE(mgr->RunningTasks().empty());
    Run(1);
    EXPECT_EQ(first, std::vector<int>{1});
    EXPECT_TRUE(second.empty());
    EXPECT_TRUE(task->IsCompleted());
    EXPECT_TRUE(mgr->RunningTasks().empty()) << "a finished task is dropped in the tick that sees it";
    Run(1);
    EXPECT_EQ(second, std::vector<int>{2});
}

TEST_F(TimerTest, RegisterRunsOnRegisterAtOnce) {
    int registered = 0;
    // The callback runs inside Register. The 8 frames that follow cover 2 s, past the completion,
    // and must not run it again.
    mgr->Register(1.0f, ETimerUnitType::Second, 1, false, [&] { ++registered; });
    EXPECT_EQ(registered, 1);
    Run(8);
    EXPECT_EQ(registered, 1);
}

// Overshoot is carried forward, not made up. With a fixed 1 s grid the second completion would
// fall in frame 7, at 2.1 s. Here the period restarts at 1.2 s, so it falls in frame 8.
TEST_F(TimerTest, EachPeriodStartsAtTheTickThatCompletedThePreviousOne) {
    std::vector<int> at;
    Track(at, 1.0f, 3);
    // 0.3 s frames: the periods end at 1.2 s, 2.4 s and 3.6 s, not at 1, 2 and 3 s.
    Run(14, 0.3);
    EXPECT_EQ(at, (std::vector<int>{4, 8, 12}));
}

TEST_F(TimerTest, OnUpdateReceivesTheTimeLeftAndZeroWhenItCompletes) {
    std::vector<float> left;
    auto task = mgr->Register(1.0f, ETimerUnitType::Second, 1, false, {}, {}, [&](float s) { left.push_back(s); });
    // Two frames more than the timer needs, which shows that no update follows the final 0.
    // Quarters are exact in binary, so the floats can be compared directly.
    Run(6);
    EXPECT_EQ(left, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f}));
    EXPECT_EQ(task->GetLeftTime(), 0.0f);
}

TEST_F(TimerTest, PausedTimeDoesNotCount) {
    std::vector<int> paused, pending;
    Track(paused, 2.0f);
    Run(1);
    // Pending tasks are not touched by PauseAll.
    Track(pending, 1.0f);
    // Only the running task is paused. The pending one joins in the next frame and counts from its
    // registration at 0.25 s, so it completes at 1.25 s, in frame 5.
    mgr->PauseAll();
    EXPECT_TRUE(mgr->RunningTasks().front()->IsPaused());
    Run(20);  // 5 s paused
    mgr->ResumeAll();
    Run(10);
    EXPECT_EQ(pending, std::vector<int>{5});
    // One frame ran before the pause, leaving 1.75 s or 7 frames. With the 20 paused frames that
    // gives 1 + 20 + 7 = 28.
    EXPECT_EQ(paused, std::vector<int>{28}) << "2 s timer started at 0 s, paused from 0.25 s to 5.25 s";
}

// Calls that don't fit the task's state are ignored silently: pausing or disposing a done task,
// resuming one that isn't paused, and pausing a disposed one.
TEST_F(TimerTest, PauseResumeAndDisposeIgnoreTasksInTheWrongState) {
    std::vector<int> at;
    auto task = Track(at, 0.0f);
    Run(1);
    ASSERT_TRUE(task->IsDone());
    task->Pause();
    task->Dispose();
    EXPECT_FALSE(task->IsPaused());
    EXPECT_FALSE(task->IsDisposed()) << "a done task stays done";

    auto other = Track(at, 5.0f);
    other->Resume();
    EXPECT_FALSE(other->IsPaused());
    other->Dispose();
    other->Pause();
    EXPECT_FALSE(other->IsPaused());
    // IsCompleted is also true for a disposed task, so it doesn't prove that the period ran out.
    EXPECT_TRUE(other->IsCompleted());
}

TEST_F(TimerTest, DisposeByNameCancelsTheFirstRunningAndTheFirstPendingTask) {
    std::vector<int> a, b, c, other;
    auto runA = Track(a, 1.0f, 1, false, ETimerUnitType::Second, "BtnJump");
    auto runB = Track(b, 1.0f, 1, false, ETimerUnitType::Second, "BtnJump");
    auto runOther = Track(other, 1.0f, 1, false, ETimerUnitType::Second, "btnjump");
    Run(1);
    // With a duration of zero this task would complete in the very next update, so the empty list
    // at the end proves that disposal took effect before it joined.
    auto pendC = Track(c, 0.0f, 1, false, ETimerUnitType::Second, "BtnJump");

    mgr->Dispose("BtnJump");
    EXPECT_TRUE(runA->IsDisposed());
    EXPECT_FALSE(runB->IsDisposed());
    EXPECT_TRUE(pendC->IsDisposed());
    // The disposed first task is still the first match until a tick drops it.
    mgr->Dispose("BtnJump");
    EXPECT_FALSE(runB->IsDisposed());

    Run(1);
    // The two left are runB and runOther, as this tick also dropped runA. That makes runB the
    // first match for the next call.
    EXPECT_EQ(mgr->RunningTasks().size(), 2u) << "the disposed pending task is dropped in the tick it joins";
    mgr->Dispose("BtnJump");
    EXPECT_TRUE(runB->IsDisposed());
    Run(8);
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(b.empty());
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(other, std::vector<int>{4}) << "names compare exactly";
}

// Each callback's exception is caught and logged on its own. The throwing task keeps its remaining
// loops, and the other task completes in the same frames as it would alone.
TEST_F(TimerTest, AThrowingCompletionIsLoggedAndStopsNothing) {
    LogCapture log;
    std::vector<int> thrower, later;
    mgr->Register(1.0f, ETimerUnitType::Second, 3, false, {}, [&] {
        // Recorded before the throw, otherwise the list would stay empty.
        thrower.push_back(frame);
        throw std::runtime_error("completion failed");
    });
    Track(later, 1.0f, 3);
    Run(12);
    EXPECT_EQ(thrower, (std::vector<int>{4, 8, 12}));
    EXPECT_EQ(later, (std::vector<int>{4, 8, 12}));
    EXPECT_EQ(log.Count(Kiva::LogType::Exception), 3u) << log.Dump();
    EXPECT_TRUE(log.Contains(Kiva::LogType::Exception, "completion failed"));
}

TEST_F(TimerTest, ResetDurationStartsANewPeriodInSecondsFromNow) {
    std::vector<int> at;
    auto task = Track(at, 1.0f, 1, false, ETimerUnitType::Minute);
    Run(2);
    // The argument is in seconds even though the task was registered in minutes. The new period
    // starts at this call, in frame 2, so it ends in frame 2 + 4 = 6. Read as a minute, it would
    // not complete within this test.
    task->ResetDuration(1.0f);
    EXPECT_EQ(task->GetLeftTimeRatio(), 1.0f);
    Run(4);
    EXPECT_EQ(at, std::vector<int>{6});
}
