// Tasks, completion sources, Yield and the main thread's continuation queue.
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/AsyncOperation.h"
#include "engine/os/MainThreadQueue.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/async/Task.h"
#include "engine/os/Time.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;
using Tavo::Testing::EngineFixture;
using Tavo::Testing::LogCapture;
using Trace = std::vector<std::string>;

namespace {

// Leaves the queue empty, so no continuation leaks into the next test.
class TaskTest : public EngineFixture {
protected:
    // A drain runs only what was queued when it began, and a continuation may post another, so one
    // pass may not be enough. The limit of 8 ends the loop if something keeps posting itself
    // again.
    void TearDown() override {
        for (int i = 0; i < 8 && MainThreadQueue::pendingCount() > 0; ++i) MainThreadQueue::Drain();
        EngineFixture::TearDown();
    }
};

// The coroutine frame keeps only a reference to the trace, so the caller's Trace must outlive the
// drain that runs the second half.
Task<int> YieldThenReturn(Trace& t, int v) {
    t.push_back("before");
    co_await Yield();
    t.push_back("after");
    co_return v;
}

// The task and the tag are taken by value, so they live in the coroutine frame. As references to
// temporaries they would dangle after the first suspension.
Task<> AwaitAndNote(Trace& t, Task<int> task, std::string tag) {
    const int v = co_await task;
    t.push_back(tag + "=" + std::to_string(v));
}

// Yielding first moves the failure out of the call and into a later drain.
Task<int> Throws() {
    co_await Yield();
    throw std::runtime_error("task failed");
}

}  // namespace

TEST_F(TaskTest, RunsSynchronouslyToItsFirstSuspensionAndYieldPostsTheRest) {
    Trace t;
    Task<int> task = YieldThenReturn(t, 5);
    EXPECT_EQ(t, (Trace{"before"}));
    EXPECT_FALSE(task.isDone());
    EXPECT_EQ(MainThreadQueue::pendingCount(), 1u);
    MainThreadQueue::Drain();
    EXPECT_EQ(t, (Trace{"before", "after"}));
    ASSERT_TRUE(task.isCompletedSuccessfully());
    EXPECT_EQ(task.Result(), 5);
}

TEST_F(TaskTest, AwaitingACompletedTaskContinuesAtOnce) {
    Trace t;
    // The awaited task is already complete, so the coroutine never suspends and posts nothing.
    Task<> outer = AwaitAndNote(t, Task<int>::FromResult(3), "v");
    EXPECT_TRUE(outer.isDone());
    EXPECT_EQ(t, (Trace{"v=3"}));
    EXPECT_EQ(MainThreadQueue::pendingCount(), 0u);
}

TEST_F(TaskTest, ContinuationsRunAtTheNextDrainInTheOrderTheyAwaited) {
    Trace t;
    TaskCompletionSource<int> source;
    Task<> first = AwaitAndNote(t, source.GetTask(), "first");
    Task<> second = AwaitAndNote(t, source.GetTask(), "second");
    // A chain: the outer task waits for a task that waits for the source.
    Task<> chained = AwaitAndNote(t, [](Task<int> s) -> Task<int> { co_return 10 * co_await s; }(source.GetTask()), "chained");

    // Three coroutines wait on the source: first, second and the lambda inside chained. The first
    // drain resumes all three. The lambda then returns 10 * 4 = 40, and this completion posts the
    // outer task, which needs a second drain.
    source.SetResult(4);
    EXPECT_TRUE(t.empty());  // nothing resumes inside SetResult
    MainThreadQueue::Drain();
    EXPECT_EQ(t, (Trace{"first=4", "second=4"}));
    EXPECT_TRUE(first.isDone() && second.isDone());
    EXPECT_FALSE(chained.isDone());  // its continuation was posted during the drain
    MainThreadQueue::Drain();
    EXPECT_EQ(t, (Trace{"first=4", "second=4", "chained=40"}));
    EXPECT_TRUE(chained.isDone());
}

TEST_F(TaskTest, ExceptionIsStoredAndRethrownToTheAwaiter) {
    LogCapture log;
    std::string caught;
    // The lambda captures nothing and gets its target as a parameter. Parameters are copied into
    // the coroutine frame, while captures stay in the closure object and are valid only as long as
    // it is.
    auto catcher = [](std::string* out) -> Task<> {
        try {
            co_await Throws();
        } catch (const std::exception& e) {
            *out = e.what();
        }
    };
    Task<> t = catcher(&caught);
    MainThreadQueue::Drain();  // Throws() resumes and fails
    MainThreadQueue::Drain();  // the catcher resumes
    EXPECT_EQ(caught, "task failed");
    EXPECT_TRUE(t.isCompletedSuccessfully());

    Task<int> direct = Throws();
    MainThreadQueue::Drain();
    EXPECT_TRUE(direct.isFaulted());
    EXPECT_THROW(direct.Result(), std::runtime_error);
    // Assigning an empty task lets go of the failed one, so an unobserved failure would be logged
    // before the count is taken. The Result call above has already observed it.
    direct = Task<int>();
    EXPECT_EQ(log.Count(LogType::Exception), 0u) << log.Dump();  // every failure was observed
}

TEST_F(TaskTest, UnobservedExceptionIsLoggedWhenTheTaskGoesAway) {
    LogCapture log;
    // The returned handle dies at the end of this statement, but the posted continuation still
    // resumes the coroutine. Nothing is logged until it fails in the drain.
    Throws();  // fire and forget: keeps running without a handle
    EXPECT_EQ(log.Count(), 0u);
    MainThreadQueue::Drain();
    EXPECT_TRUE(log.Contains(LogType::Exception, "task failed")) << log.Dump();

    log.Clear();
    {
        // The block ends the task's life before the log is counted.
        Task<int> seen = Throws();
        MainThreadQueue::Drain();
        EXPECT_NE(seen.exception(), nullptr);  // reading it counts as observing it
    }
    EXPECT_EQ(log.Count(), 0u) << log.Dump();
}

TEST_F(TaskTest, CompletionSourceCarriesAnObjectResultAndCompletesOnce) {
    LogCapture log;
    ObjectTaskCompletionSource source;
    std::any received;
    auto receiver = [](ObjectTask task, std::any* out) -> Task<> { *out = co_await task; };
    Task<> r = receiver(source.GetTask(), &received);

    source.SetResult(std::string("sprite"));
    // TrySetResult refuses with false, while a late SetResult logs an error. Neither replaces the
    // first value.
    EXPECT_FALSE(source.TrySetResult(std::string("other")));
    source.SetResult(std::string("third"));
    EXPECT_TRUE(log.Contains(LogType::Error, "already completed")) << log.Dump();
    MainThreadQueue::Drain();
    ASSERT_TRUE(r.isDone());
    // The pointer form of any_cast gives null on a wrong type, so the type is checked before the
    // value form, which would throw.
    ASSERT_NE(std::any_cast<std::string>(&received), nullptr);
    EXPECT_EQ(std::any_cast<std::string>(received), "sprite");

    // An empty any stands for a null object.
    ObjectTaskCompletionSource none;
    none.SetResult(std::any());
    EXPECT_FALSE(none.GetTask().Result().has_value());
}

TEST_F(TaskTest, AwaitsAnAsyncOperationUntilItCompletes) {
    AsyncOperation op;
    Trace t;
    auto waiter = [](AsyncOperation* o, Trace* out) -> Task<> {
        co_await *o;
        out->push_back("resumed");
    };
    Task<> first = waiter(&op, &t);
    op.Complete();
    EXPECT_TRUE(t.empty());  // never inside Complete
    MainThreadQueue::Drain();
    EXPECT_EQ(t, (Trace{"resumed"}));
    // The operation stays complete, so one object can be awaited again. The second waiter adds its
    // entry inside this call, which makes two.
    Task<> again = waiter(&op, &t);  // already done: goes on at once
    EXPECT_TRUE(again.isDone());
    EXPECT_EQ(t.size(), 2u);
}

TEST(MainThreadQueue, RunsInPostOrderAndPostsDuringADrainWaitForTheNextOne) {
    Trace t;
    MainThreadQueue::Post([&] { t.push_back("a"); });
    MainThreadQueue::Post([&] {
        t.push_back("b");
        // If a drain also took what is posted while it runs, a continuation that keeps posting
        // itself would never let it end.
        MainThreadQueue::Post([&] { t.push_back("posted during drain"); });
    });
    MainThreadQueue::Post([&] { t.push_back("c"); });
    MainThreadQueue::Drain();
    EXPECT_EQ(t, (Trace{"a", "b", "c"}));
    MainThreadQueue::Drain();
    EXPECT_EQ(t, (Trace{"a", "b", "c", "posted during drain"}));
}

TEST(MainThreadQueue, ExceptionInAContinuationIsLoggedAndTheDrainGoesOn) {
    LogCapture log;
    Trace t;
    // The exception must be caught for each continuation separately. If it left the drain, "next"
    // would not run.
    MainThreadQueue::Post([] { throw std::runtime_error("continuation failed"); });
    MainThreadQueue::Post([&] { t.push_back("next"); });
    MainThreadQueue::Drain();
    EXPECT_EQ(t, (Trace{"next"}));
    EXPECT_TRUE(log.Contains(LogType::Exception, "continuation failed")) << log.Dump();
}

TEST(MainThreadQueue, AcceptsPostsFromOtherThreads) {
    std::vector<int> seen;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&seen, w] {
            // The index w is captured by value, because the callback runs long after the loop
            // variable is gone.
            for (int i = 0; i < 100; ++i) MainThreadQueue::Post([&seen, w] { seen.push_back(w); });
        });
    // Joining first makes sure that all 4 * 100 posts are queued before the single drain. The
    // vector needs no lock, since the workers only post and the callbacks run on this thread.
    for (auto& th : workers) th.join();
    MainThreadQueue::Drain();
    EXPECT_EQ(seen.size(), 400u);  // appended on the main thread only
}

namespace {

// Writes the phase and the frame number into the trace, and starts its task in frame 1 only, so
// frame 2 shows a frame without a continuation.
class YieldProbe : public ScriptBehaviour {
public:
    Trace* trace = nullptr;
    Task<> pending;
    void Update() override {
        trace->push_back("U" + std::to_string(Time::frameCount()));
        if (Time::frameCount() == 1) pending = Run(trace);
    }
    void LateUpdate() override { trace->push_back("L" + std::to_string(Time::frameCount())); }

private:
    // Being static, the coroutine has no this and works only with the trace pointer in its frame.
    static Task<> Run(Trace* t) {
        t->push_back("start");
        co_await Yield();
        t->push_back("rest" + std::to_string(Time::frameCount()));
    }
};

class TaskFrameTest : public EngineFixture {};

}  // namespace

// The queue is drained once per frame, after the routines of the update phase
// and before LateUpdate: the rest of the method runs in the same frame.
TEST_F(TaskFrameTest, YieldedRestRunsAtTheFramesDrainBeforeLateUpdate) {
    Trace t;
    SceneObject::Create("probe")->AddComponent<YieldProbe>()->trace = &t;
    Frames(2);
    // In frame 1 Update notes U1 and runs the task up to its Yield. The drain adds rest1, and only
    // then LateUpdate adds L1.
    EXPECT_EQ(t, (Trace{"U1", "start", "rest1", "L1", "U2", "L2"}));
}

namespace {

// A behaviour that runs a task of its own and writes to itself when it resumes.
class Worker : public ScriptBehaviour {
public:
    int steps = 0;
    Trace* trace = nullptr;
    // The coroutine frame holds this as a bare pointer, so resuming after the behaviour is gone
    // would write to freed memory.
    Task<int> WorkAsync() {
        ++steps;
        co_await Yield();
        ++steps;  // touches the behaviour: must never run once it is destroyed
        trace->push_back("resumed");
        co_return steps;
    }
};

// Only the cancellation is caught. Another exception would leave the trace without an entry and
// fail the comparison.
Task<> AwaitWork(Trace& t, Task<int> work) {
    try {
        const int n = co_await work;
        t.push_back("result " + std::to_string(n));
    } catch (const TaskCanceledError&) {
        t.push_back("cancelled");
    }
}

}  // namespace

TEST_F(TaskTest, TaskOfADestroyedBehaviourNeverResumesAndItsAwaitersSeeACancellation) {
    Engine::Start();
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "owner destroyed" : "owner alive");
        Trace t;
        auto* w = SceneObject::Create("worker")->AddComponent<Worker>();
        w->trace = &t;
        Task<int> work = w->WorkAsync();
        Task<> awaiter = AwaitWork(t, work);
        // The object goes away while its continuation is already in the queue, between the Yield
        // and the drain that would resume it.
        if (destroy) Object::DestroyNow(w->GetSceneObject());
        LogCapture log;
        // With a living owner the first drain finishes the work and posts the awaiter, and the
        // second resumes it. The third is slack.
        for (int i = 0; i < 3; ++i) MainThreadQueue::Drain();
        EXPECT_TRUE(awaiter.isDone());
        EXPECT_EQ(t, destroy ? Trace{"cancelled"} : (Trace{"resumed", "result 2"}));
        // A cancelled task counts as faulted. Its awaiter has observed the error, so no exception
        // is logged.
        EXPECT_EQ(work.isFaulted(), destroy);
        EXPECT_EQ(log.Count(LogType::Exception), 0u) << log.Dump();
    }
    Engine::Shutdown();
}
