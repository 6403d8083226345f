// Frame-stepped routines: when each wait resumes, nesting, stopping, failures.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/AsyncOperation.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/async/Task.h"
#include "engine/os/Time.h"
#include "engine/scene/Transform.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;
using Tavo::Testing::EngineFixture;
using Tavo::Testing::LogCapture;

namespace {

// One journal per test: "<what><frame>" entries, joined with spaces.
std::vector<std::string>& J() {
    // A function-local static is one list for the whole process, so it has to be cleared between
    // tests and between the cases of a table.
    static std::vector<std::string> j;
    return j;
}
// The frame number is read at the moment of the call; before the first frame it is 0, as in "a0".
// Texts that end in a digit or a word add "@" to keep the number apart, as in "v=7@2".
void Note(const std::string& what) { J().push_back(what + std::to_string(Time::frameCount())); }
std::string Joined() {
    std::string s;
    for (const auto& e : J()) s += (s.empty() ? "" : " ") + e;
    return s;
}

// Marks the frame phases in the journal: F (fixed step), U (update), L (late update).
class Probe : public ScriptBehaviour {
public:
    void FixedUpdate() override { Note("F"); }
    void Update() override { Note("U"); }
    void LateUpdate() override { Note("L"); }
};

// Starts `make()` from its Update in frame `atFrame`.
class Starter : public ScriptBehaviour {
public:
    std::function<Routine()> make;
    int atFrame = 1;
    RoutineHandle handle;
    void Update() override {
        // std::exchange empties `make` before the routine starts, so the factory is used once. The
        // new routine runs to its first wait inside this Update.
        if (make && Time::frameCount() == atFrame) handle = StartRoutine(std::exchange(make, nullptr)());
    }
};

// Has no hooks of its own; it just owns routines, so the journal holds nothing but what the
// routines write.
class Host : public ScriptBehaviour {};

// Sets a flag when destroyed: shows that a stopped routine's frame was freed.
struct Guard {
    // Points at a variable of the test, which must outlive the routine's frame.
    bool* freed;
    ~Guard() { *freed = true; }
};

// Delta and fixed delta of 0.25 s: one fixed step per frame, exact clocks.
constexpr double kDelta = 0.25;

class RoutineTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The fixed delta is static engine state, so the old value is kept here and put back in
        // TearDown.
        previousFixed_ = Time::fixedDelta();
        // With both deltas at 0.25 each frame brings exactly one fixed step. The value is exact in
        // binary, so sums such as 0.25 + 0.25 = 0.5 meet a wait's limit without rounding error.
        Time::SetFixedDelta(static_cast<float>(kDelta));
        J().clear();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Time::SetFixedDelta(previousFixed_);
    }
    void Run(int n) { Frames(n, kDelta); }
    template <class T>
    T* Make(const char* name) {
        return SceneObject::Create(name)->AddComponent<T>();
    }

private:
    float previousFixed_ = 0.02f;
};

// The wait is taken by value so that it lives in the coroutine's own frame. A reference to the
// caller's temporary would dangle once the routine is suspended.
template <class W>
Routine NoteAround(W wait) {
    Note("a");
    co_await wait;
    Note("b");
}

// Never ends by itself; it notes its tag once at the start and once per frame until stopped. The
// tag is a copy for the same reason as in NoteAround.
Routine Forever(std::string tag) {
    for (;;) {
        Note(tag);
        co_await NextFrame();
    }
}

class UntilFrame : public CustomWait {
public:
    explicit UntilFrame(int f) : frame(f) {}
    // UntilFrame(3) keeps waiting in frames 1 and 2 and lets go in frame 3. There is no other
    // state, so one instance can serve more than one wait.
    bool KeepWaiting() override { return Time::frameCount() < frame; }
    int frame;
};

// Completed by the probe-like behaviour below in a chosen frame.
class ManualOperation : public AsyncOperation {};

class Completer : public ScriptBehaviour {
public:
    std::function<void()> action;
    int atFrame = 2;
    void Update() override {
        // Runs the action once: it is emptied before it is called. With the default `atFrame` the
        // call falls in the Update of frame 2.
        if (action && Time::frameCount() == atFrame) std::exchange(action, nullptr)();
    }
};

}  // namespace

TEST_F(RoutineTest, RunsSynchronouslyUpToItsFirstWait) {
    Host* h = Make<Host>("host");
    RoutineHandle r = h->StartRoutine(NoteAround(NextFrame()));
    // StartRoutine returns only after the body has reached its co_await, so the first note is
    // there before any frame has run.
    EXPECT_EQ(Joined(), "a0");
    EXPECT_TRUE(r);
    EXPECT_TRUE(RoutineScheduler::IsRunning(r));
    Run(1);
    EXPECT_EQ(Joined(), "a0 b1");
    EXPECT_FALSE(RoutineScheduler::IsRunning(r));
    // A finished routine is dropped from the scheduler, not merely marked as ended.
    EXPECT_EQ(RoutineScheduler::Count(), 0);
}

// Each case starts `a; co_await wait; b` from an Update in frame 1, after the
// probe's Update; the journal shows the phase in which `b` ran.
TEST_F(RoutineTest, EachWaitResumesInItsPhaseAndNeverInThePhaseItWasSetIn) {
    // Awaited through a raw pointer, so it must live longer than the routine that waits on it;
    // here it outlasts the whole loop.
    UntilFrame untilThree(3);
    // The two operation cases capture this variable by reference and read it when the starter
    // fires in frame 1. By then the loop has filled it for that case.
    std::shared_ptr<ManualOperation> op;
    struct Case {
        const char* name;
        std::function<Routine()> make;
        const char* expected;
    };
    // Timed waits count from frame 1: 0.5 s is two frames of 0.25 s, hence b3. Zero seconds still
    // costs a frame (b2), while a WaitUntil that is already true goes on inside the same Update
    // (b1). The end-of-frame wait resumes after L1, and the fixed-step wait between F2 and U2.
    const std::vector<Case> cases = {
        {"next frame", [] { return NoteAround(NextFrame()); }, "F1 U1 a1 L1 F2 U2 b2 L2 F3 U3 L3"},
        {"end of frame", [] { return NoteAround(WaitEndOfFrame()); }, "F1 U1 a1 L1 b1 F2 U2 L2 F3 U3 L3"},
        {"fixed step", [] { return NoteAround(WaitFixedStep()); }, "F1 U1 a1 L1 F2 b2 U2 L2 F3 U3 L3"},
        {"scaled seconds", [] { return NoteAround(WaitSeconds(0.5f)); }, "F1 U1 a1 L1 F2 U2 L2 F3 U3 b3 L3"},
        {"zero seconds", [] { return NoteAround(WaitSeconds(0.0f)); }, "F1 U1 a1 L1 F2 U2 b2 L2 F3 U3 L3"},
        {"real seconds", [] { return NoteAround(WaitRealSeconds(0.25f)); }, "F1 U1 a1 L1 F2 U2 b2 L2 F3 U3 L3"},
        {"until, already true", [] { return NoteAround(WaitUntil([] { return true; })); }, "F1 U1 a1 b1 L1 F2 U2 L2 F3 U3 L3"},
        {"until", [] { return NoteAround(WaitUntil([] { return Time::frameCount() >= 3; })); }, "F1 U1 a1 L1 F2 U2 L2 F3 U3 b3 L3"},
        {"while", [] { return NoteAround(WaitWhile([] { return Time::frameCount() < 2; })); }, "F1 U1 a1 L1 F2 U2 b2 L2 F3 U3 L3"},
        {"custom by pointer", [&] { return NoteAround(static_cast<CustomWait*>(&untilThree)); }, "F1 U1 a1 L1 F2 U2 L2 F3 U3 b3 L3"},
        {"custom by shared_ptr", [] { return NoteAround(std::make_shared<UntilFrame>(2)); }, "F1 U1 a1 L1 F2 U2 b2 L2 F3 U3 L3"},
        {"async operation", [&] { return NoteAround(op.get()); }, "F1 U1 a1 L1 F2 U2 b2 L2 F3 U3 L3"},
        {"async operation by shared_ptr", [&] { return NoteAround(op); }, "F1 U1 a1 L1 F2 U2 b2 L2 F3 U3 L3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarting sets the frame count back and removes the previous case's objects, so each
        // expected string can begin at frame 1.
        Engine::Shutdown();
        Engine::Start();
        J().clear();
        op = std::make_shared<ManualOperation>();
        // Creation order is Update order: the probe's U1 precedes the starter's a1. The completer
        // finishes the operation during the Updates of frame 2, so b2 comes after U2 and before
        // L2.
        Make<Probe>("probe");
        Make<Starter>("starter")->make = c.make;
        Make<Completer>("completer")->action = [&] { op->Complete(); };
        Run(3);
        EXPECT_EQ(Joined(), c.expected);
    }
}

TEST_F(RoutineTest, ScaledWaitIsFrozenAtTimeScaleZeroWhileRealTimeWaitRunsOn) {
    Host* h = Make<Host>("host");
    RoutineHandle scaled = h->StartRoutine(NoteAround(WaitSeconds(0.5f)));
    RoutineHandle real = h->StartRoutine(NoteAround(WaitRealSeconds(0.5f)));
    // Set after both routines have begun waiting, so the scale must act on waits already in
    // progress.
    Time::SetScale(0.0f);
    Run(4);
    EXPECT_TRUE(RoutineScheduler::IsRunning(scaled));
    EXPECT_FALSE(RoutineScheduler::IsRunning(real));
    // The real-time wait needs 0.5 / 0.25 = 2 frames and ends in frame 2. The scaled one has
    // gained nothing in four frames.
    EXPECT_EQ(Joined(), "a0 a0 b2");
    Time::SetScale(1.0f);
    // At scale 1 the scaled wait gains 0.25 s in frame 5, which is not enough, and reaches 0.5 s
    // in frame 6: b6.
    Run(1);
    EXPECT_TRUE(RoutineScheduler::IsRunning(scaled));
    Run(1);
    EXPECT_FALSE(RoutineScheduler::IsRunning(scaled));
    EXPECT_EQ(Joined(), "a0 a0 b2 b6");
}

namespace {

Routine Child(int frames, bool fail) {
    Note("c");
    // With `frames` at 0 the loop never suspends, so the child runs to its end inside the parent's
    // co_await.
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    if (fail) throw std::runtime_error("child failed");
    Note("d");
}

Routine Parent(int childFrames, bool childFails) {
    Note("p");
    try {
        // The parent is suspended until the child ends. An exception that leaves the child is
        // rethrown here, which is why the try block surrounds the await.
        co_await Child(childFrames, childFails);
        Note("q");
    } catch (const std::exception& e) {
        Note(std::string("caught:") + e.what() + "@");
    }
    // A wait after the catch shows that the parent is still a working routine once it has handled
    // the child's failure.
    co_await NextFrame();
    Note("r");
}

}  // namespace

TEST_F(RoutineTest, NestedRoutineResumesItsParentInTheFrameTheChildEnds) {
    struct Case {
        const char* name;
        int childFrames;
        bool childFails;
        const char* expected;
    };
    // In the first case the child starts in frame 1 and waits through 2 and 3; d3 and q3 share a
    // frame, so returning to the parent costs none. The parent's own wait then gives r4. In the
    // throwing case the child resumes in frame 2, the parent catches in that same frame, and r
    // follows in 3.
    const std::vector<Case> cases = {
        {"child waits two frames", 2, false, "U1 p1 c1 L1 U2 L2 U3 d3 q3 L3 U4 r4 L4"},
        {"child ends at once", 0, false, "U1 p1 c1 d1 q1 L1 U2 r2 L2 U3 L3 U4 L4"},
        {"child throws", 1, true, "U1 p1 c1 L1 U2 caught:child failed@2 L2 U3 r3 L3 U4 L4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Shutdown();
        Engine::Start();
        J().clear();
        Make<Probe>("probe");
        // Capturing the case by reference is enough: the starter uses the lambda in frame 1, while
        // the loop is still on this entry.
        Make<Starter>("starter")->make = [&c] { return Parent(c.childFrames, c.childFails); };
        Run(4);
        // Drop the fixed-step marks: they do not matter here.
        std::erase_if(J(), [](const std::string& e) { return e[0] == 'F'; });
        EXPECT_EQ(Joined(), c.expected);
    }
}

TEST_F(RoutineTest, RoutinesResumeInStartOrder) {
    Host* a = Make<Host>("a");
    Host* b = Make<Host>("b");
    // Objects are created a, b but routines are started on b, a, b. The result x, y, z therefore
    // shows start order, not grouping or ordering by object.
    b->StartRoutine(Forever("x"));
    a->StartRoutine(Forever("y"));
    b->StartRoutine(Forever("z"));
    Run(2);
    EXPECT_EQ(Joined(), "x0 y0 z0 x1 y1 z1 x2 y2 z2");
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheObjectStopsItsRoutines) {
    bool freed = false;
    // The flag is a parameter because parameters are copied into the coroutine's frame; a lambda's
    // captures stay in the lambda object. The guard is a local of the endless loop's frame, so its
    // destructor can run only when that frame is destroyed.
    auto guarded = [](bool* flag) -> Routine {
        Guard g{flag};
        for (;;) {
            Note("g");
            co_await NextFrame();
        }
    };
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* child = SceneObject::Create("child");
    child->GetTransform()->SetParent(parent->GetTransform());
    Host* h = child->AddComponent<Host>();
    RoutineHandle r = h->StartRoutine(guarded(&freed));
    Run(1);
    parent->SetActive(false);  // the child becomes inactive in the hierarchy
    // No frame has run since SetActive, so both the stop and the release of the routine's frame
    // happened inside that call.
    EXPECT_FALSE(RoutineScheduler::IsRunning(r));
    EXPECT_TRUE(freed);
    parent->SetActive(true);
    Run(2);
    EXPECT_EQ(Joined(), "g0 g1");  // reactivation does not resume it

    freed = false;
    // Frames 2 and 3 have passed, so the new routine notes g3 at once. Destroy is deferred, which
    // allows one more step, g4, in frame 4; the following frame adds nothing.
    r = h->StartRoutine(guarded(&freed));
    Object::Destroy(child);
    Run(1);  // still present during this frame; destroyed at its end
    EXPECT_FALSE(RoutineScheduler::IsRunning(r));
    EXPECT_TRUE(freed);
    Run(1);
    EXPECT_EQ(Joined(), "g0 g1 g3 g4");
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectFailsWithAnErrorLine) {
    Host* h = Make<Host>("Sleeper");
    h->GetSceneObject()->SetActive(false);
    LogCapture log;
    // The refusal comes before the body begins. Not even the part ahead of the first wait runs, so
    // there is no "a" entry and the handle is empty.
    RoutineHandle r = h->StartRoutine(NoteAround(NextFrame()));
    EXPECT_FALSE(r);
    EXPECT_TRUE(J().empty());
    EXPECT_TRUE(log.Contains(LogType::Error, "Routine couldn't be started because the object 'Sleeper' is inactive")) << log.Dump();
    EXPECT_EQ(RoutineScheduler::Count(), 0);
}

TEST_F(RoutineTest, StoppingByHandleFromOutsideOrFromInside) {
    Host* h = Make<Host>("host");
    Host* other = Make<Host>("other");

    // Stopped from inside: it runs on to its next co_await and ends there,
    // and it stops a routine that would resume later in the same pass.
    RoutineHandle victim;
    // Takes a pointer because the victim does not exist yet when this routine starts. It is read
    // after the first wait, in frame 1, when the test has filled it in.
    auto self = [](RoutineHandle* victim) -> Routine {
        Note("s");
        co_await NextFrame();
        RoutineScheduler::Stop(*victim);
        // Stopping the current routine does not cut off the running step: "t" is still noted, and
        // the following co_await is where it ends.
        RoutineScheduler::Stop(RoutineScheduler::Current());
        Note("t");
        co_await NextFrame();
        Note("never");
    };
    // Start order is self, v, w, o. In frame 1 the first of them stops v before its turn, so v1 is
    // missing while w1 and o1 appear.
    h->StartRoutine(self(&victim));
    victim = h->StartRoutine(Forever("v"));
    RoutineHandle survivor = h->StartRoutine(Forever("w"));
    RoutineHandle elsewhere = other->StartRoutine(Forever("o"));

    // StopRoutine acts on the caller's own routines only. `survivor` belongs to `h`, so it still
    // runs in frame 1.
    other->StopRoutine(survivor);  // not its routine: ignored
    Run(1);
    EXPECT_EQ(Joined(), "s0 v0 w0 o0 t1 w1 o1");
    EXPECT_FALSE(RoutineScheduler::IsRunning(victim));
    EXPECT_TRUE(RoutineScheduler::IsRunning(survivor));

    h->StopRoutine(survivor);
    EXPECT_FALSE(RoutineScheduler::IsRunning(survivor));
    // Notes p1 immediately, as the frame count is still 1. StopAllRoutines then ends both this one
    // and the older "o", and the scheduler is empty.
    other->StartRoutine(Forever("p"));
    other->StopAllRoutines();
    EXPECT_FALSE(RoutineScheduler::IsRunning(elsewhere));
    EXPECT_EQ(RoutineScheduler::Count(), 0);
    h->StopRoutine(survivor);  // twice: harmless
    Run(1);
    EXPECT_EQ(Joined(), "s0 v0 w0 o0 t1 w1 o1 p1");
}

TEST_F(RoutineTest, ExceptionInAStepIsLoggedAndTheFrameGoesOn) {
    Make<Probe>("probe");
    Host* h = Make<Host>("host");
    auto failing = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("step failed");
    };
    auto failingPredicate = []() -> Routine {
        // The predicate's body only throws, so its return type must be written out; otherwise it
        // would be deduced as void.
        co_await WaitUntil([]() -> bool { throw std::runtime_error("predicate failed"); });
        Note("never");
    };
    LogCapture log;
    RoutineHandle r = h->StartRoutine(failing());
    h->StartRoutine(Forever("x"));
    Run(2);
    EXPECT_FALSE(RoutineScheduler::IsRunning(r));
    std::erase_if(J(), [](const std::string& e) { return e[0] == 'F'; });
    // x was started after the failing routine and still steps in frame 1, so the exception ended
    // one routine and not the pass.
    EXPECT_EQ(Joined(), "x0 U1 x1 L1 U2 x2 L2");
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << log.Dump();
    EXPECT_EQ(lines[0].type, LogType::Exception);
    EXPECT_NE(lines[0].message.find("step failed"), std::string::npos);
    EXPECT_FALSE(lines[0].stackTrace.empty());

    // A predicate that throws when first tested, at the co_await, fails the step.
    log.Clear();
    RoutineHandle p = h->StartRoutine(failingPredicate());
    EXPECT_FALSE(RoutineScheduler::IsRunning(p));
    EXPECT_TRUE(log.Contains(LogType::Exception, "predicate failed")) << log.Dump();
}

TEST_F(RoutineTest, PolledPredicateThatThrowsEndsTheRoutine) {
    Host* h = Make<Host>("host");
    auto routine = []() -> Routine {
        // Returns false at the co_await in frame 0 and again in frame 1, so the routine is really
        // suspended. The throw then comes from the scheduler's poll in frame 2, not from the
        // routine's own step.
        co_await WaitUntil([] {
            if (Time::frameCount() >= 2) throw std::runtime_error("poll failed");
            return false;
        });
        Note("never");
    };
    LogCapture log;
    RoutineHandle r = h->StartRoutine(routine());
    Run(1);
    EXPECT_TRUE(RoutineScheduler::IsRunning(r));
    Run(1);
    EXPECT_FALSE(RoutineScheduler::IsRunning(r));
    EXPECT_TRUE(log.Contains(LogType::Exception, "poll failed")) << log.Dump();
    EXPECT_TRUE(J().empty());
}

TEST_F(RoutineTest, AwaitingATaskResumesInTheRoutinePhaseAfterItCompletes) {
    Make<Probe>("probe");
    TaskCompletionSource<int> ok;
    TaskCompletionSource<int> bad;
    // The tasks are taken by value, so the routine's frame holds its own copies across both waits.
    auto routine = [](Task<int> good, Task<int> failing) -> Routine {
        const int v = co_await good;
        Note("v=" + std::to_string(v) + "@");
        try {
            // A failed task rethrows its stored exception at the await, so the routine can catch
            // it like any other.
            co_await failing;
        } catch (const std::exception& e) {
            Note(std::string(e.what()) + "@");
        }
        Note("done");
    };
    Make<Host>("host")->StartRoutine(routine(ok.GetTask(), bad.GetTask()));
    auto* c = Make<Completer>("completer");
    // Both tasks finish in one Update, the good one first. The routine is still waiting on the
    // first at that time and has not looked at the second.
    c->action = [&] {
        ok.SetResult(7);
        bad.SetException(std::make_exception_ptr(std::runtime_error("load failed")));
    };
    Run(3);
    std::erase_if(J(), [](const std::string& e) { return e[0] == 'F'; });
    // Completed during Update of frame 2: resumed in that frame's routine phase;
    // the second await finds its task done and goes on at once.
    EXPECT_EQ(Joined(), "U1 L1 U2 v=7@2 load failed@2 done2 L2 U3 L3");
}
