/*
 * Checks the shared wait objects that routines co_await: one cached instance per millisecond
 * count, and waits for a frame, a time span or a predicate. Routines are started on a Host
 * component and frames are stepped by hand, so a test can read between steps how far a routine has
 * come.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/os/Time.h"
#include "framework/base/Awaiters.h"
#include "tests/common/EngineFixture.h"

namespace Zu::Vantor {
namespace {

// Gives the tests a concrete component to call StartRoutine on.
class Host : public Kiva::ScriptBehaviour {};

using AwaitersRun = Tavo::Testing::EngineFixture;

TEST(Awaiters, MilliSecondsAreCachedPerCount) {
    const Kiva::WaitSeconds& a = Awaiters::MilliSeconds(500);
    EXPECT_EQ(&a, &Awaiters::MilliSeconds(500));
    EXPECT_FLOAT_EQ(a.seconds, 0.5f);
    EXPECT_NE(&a, &Awaiters::MilliSeconds(250));
    const Kiva::WaitRealSeconds& r = Awaiters::MilliSecondsRealtime(500);
    EXPECT_EQ(&r, &Awaiters::MilliSecondsRealtime(500));
    EXPECT_FLOAT_EQ(r.seconds, 0.5f);
    EXPECT_FALSE(Awaiters::NextFrame.KeepWaiting());
}

TEST_F(AwaitersRun, NextFrameYieldsOneFrame) {
    Host* host = Kiva::SceneObject::Create("host")->AddComponent<Host>();
    std::vector<int> frames;
    // The lambda captures nothing and takes pointers as parameters: a coroutine copies its
    // parameters into its frame, while captures would stay in the lambda object.
    auto routine = [](std::vector<int>* out) -> Kiva::Routine {
        out->push_back(Kiva::Time::frameCount());
        co_await Awaiters::NextFrame;
        out->push_back(Kiva::Time::frameCount());
        WaitForUpdate local;  // a non-const instance waits the same way
        co_await local;
        out->push_back(Kiva::Time::frameCount());
    };
    Frames(1);
    host->StartRoutine(routine(&frames));
    // StartRoutine runs the body up to its first co_await at once, so one entry exists before any
    // frame.
    ASSERT_EQ(frames.size(), 1u);
    Frames(2);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1], frames[0] + 1);
    EXPECT_EQ(frames[2], frames[1] + 1);
}

TEST_F(AwaitersRun, MilliSecondsAndPredicatesWait) {
    Host* host = Kiva::SceneObject::Create("host")->AddComponent<Host>();
    bool go = false;
    int stage = 0;
    auto routine = [](int* stage, bool* go) -> Kiva::Routine {
        co_await Awaiters::MilliSeconds(100);
        *stage = 1;
        co_await Awaiters::Until([go] { return *go; });
        *stage = 2;
        co_await Awaiters::While([go] { return *go; });
        *stage = 3;
    };
    host->StartRoutine(routine(&stage, &go));
    Frames(3, 0.02);  // 60 ms of game time
    EXPECT_EQ(stage, 0);
    // Seven frames of 20 ms make 140 ms, past the 100 ms wait; the routine then stops at Until
    // because go is still false.
    Frames(4, 0.02);
    EXPECT_EQ(stage, 1);
    go = true;
    Frames(1);
    EXPECT_EQ(stage, 2);
    go = false;
    Frames(1);
    EXPECT_EQ(stage, 3);
}

}  // namespace
}  // namespace Zu::Vantor
