/*
 * Tests the game's general-purpose helpers on their own: the priority heap, the task heap and
 * timer manager built on it, the stack-based state machine with its controller, and the event
 * manager. Time is passed in by hand, so due tasks can be worked out exactly. Callbacks and hooks
 * write to local lists, and the tests compare those for order as well as number. The two
 * singletons are released around their tests, so no numbers or handlers carry over.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "game/core/AsyncTaskHeap.h"
#include "game/core/SimpleEventManager.h"
#include "game/core/StateMachine.h"
#include "game/core/StateMachineController.h"
#include "game/core/TimerManager.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

using namespace Tavo::Game;
using Tavo::Testing::LogCapture;

namespace {

// With a start of 0 the second argument becomes the due value itself, so GetExecuteFlag() returns
// the number given here. The sequence number is the task's identity when erasing.
std::shared_ptr<AsyncTaskBase> TaskDueAt(int due, int seq) {
    return std::make_shared<AsyncTaskBase>(0, due, 0, seq, nullptr, nullptr);
}

// Empties the heap while reading it. The top must be read before pop(), which removes it.
std::vector<int> PopAllDue(HydraHeap<AsyncTaskBase>& heap) {
    std::vector<int> out;
    while (!heap.isEmpty()) {
        out.push_back(heap.getTop()->GetExecuteFlag());
        heap.pop();
    }
    return out;
}

}  // namespace

TEST(HydraHeap, PopsInPriorityOrderFromPushesAndFromAnArray) {
    struct Case {
        std::vector<int> dues;
        std::vector<int> popped;
    };
    // The cases cover shuffled, fully reversed, repeated and no due times; equal ones, such as the
    // two 7s, must all come out.
    const Case cases[] = {
        {{30, 10, 20}, {10, 20, 30}},
        {{5, 4, 3, 2, 1}, {1, 2, 3, 4, 5}},
        {{7, 7, 1, 9, 3, 3, 8}, {1, 3, 3, 7, 7, 8, 9}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        HydraHeap<AsyncTaskBase> pushed;
        std::vector<std::shared_ptr<AsyncTaskBase>> items;
        int seq = 0;
        for (int d : c.dues) {
            pushed.push(TaskDueAt(d, ++seq));
            // A separate task with the same number goes into the array, so the two heaps share no
            // objects but hold equal content.
            items.push_back(TaskDueAt(d, seq));
        }
        // Building from an array must give the same order as pushing one at a time.
        HydraHeap<AsyncTaskBase> built(items);
        EXPECT_EQ(PopAllDue(pushed), c.popped);
        EXPECT_EQ(PopAllDue(built), c.popped);
    }
}

TEST(HydraHeap, DeleteFindsBySequenceAndKeepsOrder) {
    HydraHeap<AsyncTaskBase> heap;
    for (int i = 1; i <= 6; ++i) heap.push(TaskDueAt(i * 10, i));
    // The probe is due at 999 but has sequence 1, and the task due at 10 goes, so matching ignores
    // the due time. The next probe has a due time that was in the heap but an unknown number, and
    // removes nothing.
    EXPECT_TRUE(heap.erase(*TaskDueAt(999, 1)));  // same sequence, other due time
    EXPECT_FALSE(heap.erase(*TaskDueAt(10, 42)));
    EXPECT_EQ(PopAllDue(heap), (std::vector<int>{20, 30, 40, 50, 60}));
    // An empty heap answers null for its top.
    EXPECT_EQ(heap.getTop(), nullptr);
}

TEST(AsyncTaskHeap, LoopCountsRunOncePerDueTimeWithOverdueRepeatsInOneUpdate) {
    struct Case {
        int loop;
        std::vector<int> updateTimes;
        std::vector<int> runsPerUpdate;
    };
    const Case cases[] = {
        {3, {0, 250, 500, 750}, {0, 2, 1, 0}},   // due 100, 200 | 300 | done
        {0, {0, 100, 200}, {0, 1, 0}},           // 0 runs once
        {1, {0, 100, 200}, {0, 1, 0}},           // 1 also once: lowered to 0
        {-1, {0, 250, 500}, {0, 2, 3}},          // for ever: 100,200 | 300,400,500
    };
    for (const auto& c : cases) {
        AsyncTaskHeap heap;
        int runs = 0;
        // Started at 0 with interval 100, so the first run is due at 100. A due time equal to the
        // update time counts as reached, which is why -1 runs three times at 500: for 300, 400 and
        // 500.
        heap.push(std::make_shared<AsyncTaskBase>(0, 100, c.loop, 1, [&](int) { ++runs; }, nullptr));
        std::vector<int> got;
        for (int t : c.updateTimes) {
            // Reset before each update, so the list holds runs per update and not a running total.
            runs = 0;
            heap.Update(t);
            got.push_back(runs);
        }
        EXPECT_EQ(got, c.runsPerUpdate) << "loop " << c.loop;
    }
}

TEST(AsyncTaskHeap, RepeatingTaskWithoutPositiveIntervalRunsOncePerUpdate) {
    AsyncTaskHeap heap;
    int runs = 0;
    // With interval 0 the next due time equals the current one, so catching up by due time would
    // not end. One run per update is the rule that prevents this, hence 2 after two updates at the
    // same time.
    heap.push(std::make_shared<AsyncTaskBase>(0, 0, -1, 1, [&](int) { ++runs; }, nullptr));
    heap.Update(0);
    heap.Update(0);
    EXPECT_EQ(runs, 2);
}

TEST(AsyncTaskHeap, RemoveRunsOnceWhenAskedAndReturnsTheTask) {
    AsyncTaskHeap heap;
    std::vector<int> ran;
    heap.push(std::make_shared<AsyncTaskBase>(0, 100, 2, 7, [&](int s) { ran.push_back(s); }, nullptr));
    // An unknown number returns null and runs nothing, even with the run flag set.
    EXPECT_EQ(heap.Remove(8, true), nullptr);
    auto removed = heap.Remove(7, true);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(ran, std::vector<int>{7});
    // The forced run uses up one repeat, 2 to 1, and the task leaves the heap although it had a
    // run left.
    EXPECT_EQ(removed->loopCount(), 1);
    EXPECT_TRUE(heap.isEmpty());
}

// Releases the singleton on both sides of a test. The tests expect numbering to start at 1, which
// needs a fresh manager.
class TimerManagerTest : public ::testing::Test {
protected:
    void SetUp() override { TimerManager::Release(); }
    void TearDown() override { TimerManager::Release(); }
    TimerManager& M() { return *TimerManager::instance(); }
};

TEST_F(TimerManagerTest, SequencesAreSharedAndDueTasksRunBeforeTheClockAdvances) {
    // Just an address that stands for the owner; its value is not used.
    int owner = 0;
    std::vector<std::string> log;
    const int a = M().AddTimer(100, 3, [&](int s) { log.push_back("t" + std::to_string(s)); }, &owner);
    const int b = M().AddFrameTask(2, 0, [&](int s) { log.push_back("f" + std::to_string(s)); }, &owner);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    M().Update(0.25f);  // time 0, frame 0: nothing due
    EXPECT_TRUE(log.empty());
    M().Update(0.25f);  // time 250: timer twice; frame 1: nothing
    M().Update(0.25f);  // time 500: timer's last run; frame 2: the frame task
    EXPECT_EQ(log, (std::vector<std::string>{"t1", "t1", "t1", "f2"}));
    // Three updates of 0.25 s make 750, so the clock counts milliseconds. Each update runs due
    // tasks first and advances afterwards, so the third one still works at time 500.
    EXPECT_EQ(M().curTime(), 750);
    EXPECT_EQ(M().curFrame(), 3);
    // Finished tasks keep their numbers in the owner's list.
    ASSERT_NE(M().TimerSequencesOf(&owner), nullptr);
    // The frame task has the same owner but number 2 is not listed here, so this list is for
    // timers alone.
    EXPECT_EQ(*M().TimerSequencesOf(&owner), std::vector<int>{1});
}

TEST_F(TimerManagerTest, RemovalByNumberAndByOwner) {
    int ownerA = 0, ownerB = 0;
    int runs = 0;
    auto count = [&](int) { ++runs; };
    const int a1 = M().AddTimer(10, -1, count, &ownerA);
    M().AddTimer(10, -1, count, &ownerA);
    M().AddTimer(10, -1, count, &ownerB);
    // Being endless, the timer would stay in the heap after a run; removal takes it out after this
    // single forced one.
    M().RemoveTimer(a1, true);  // runs once, leaves the owner's list
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(M().TimerSequencesOf(&ownerA)->size(), 1u);
    M().RemoveTimer(999, true);  // nobody carries it
    M().RemoveTimersByClass(&ownerA);
    // Once an owner's timers are removed its list is gone, giving null and not an empty list. The
    // heap keeps ownerB's timer.
    EXPECT_EQ(M().TimerSequencesOf(&ownerA), nullptr);
    EXPECT_EQ(M().timerHeap().size(), 1u);
    M().RemoveAllTimer();
    EXPECT_TRUE(M().timerHeap().isEmpty());
    EXPECT_EQ(M().TimerSequencesOf(&ownerB), nullptr);
}

TEST_F(TimerManagerTest, NullOwnerIsAnErrorButTheTaskRuns) {
    LogCapture log;
    int runs = 0;
    // A due time of 0 is reached in the very first update, before the clock has moved. The missing
    // owner costs an error line but not the run.
    M().AddTimer(0, 0, [&](int) { ++runs; }, nullptr);
    M().Update(0.0f);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "without an owner"));
}

namespace {

// Records every hook as "<name>.<Hook>(<other>)".
class JournalState : public State {
public:
    // The journal is held by reference and must outlive the state, so tests declare the vector
    // before the machine that owns the states.
    explicit JournalState(std::vector<std::string>& j) : j_(j) {}
    void OnCreate(const StateArgs& args) override { Note("OnCreate", std::to_string(args.size())); }
    // A null neighbour is written as "-", which keeps it apart from the built-in state "(none)".
    void OnEnter(State* p, const StateArgs&) override { Note("OnEnter", p ? p->name() : "-"); }
    void OnExit(State* n) override { Note("OnExit", n ? n->name() : "-"); }
    void OnPush(State* n) override { Note("OnPush", n ? n->name() : "-"); }
    void OnPop(State* p) override { Note("OnPop", p ? p->name() : "-"); }
    void OnUpdate() override { Note("OnUpdate", ""); }

private:
    // The name is read when the hook runs, as the machine assigns it on registration and the
    // constructor does not take one.
    void Note(const char* hook, const std::string& other) { j_.push_back(name() + "." + hook + "(" + other + ")"); }
    std::vector<std::string>& j_;
};

}  // namespace

TEST(StateMachine, TransitionsCallHooksInOrder) {
    std::vector<std::string> j;
    StateMachine m;
    EXPECT_EQ(m.currentState()->name(), "(none)");
    ASSERT_TRUE(m.RegisterState("A", std::make_unique<JournalState>(j), {1, 2}));
    ASSERT_TRUE(m.RegisterState("B", std::make_unique<JournalState>(j)));
    m.Push("A");
    m.Push("B");
    // After the leading "(none)" the stack is printed from the top down, so B is current and A
    // lies beneath it.
    EXPECT_EQ(m.StateStackToString(), "(none)->B->A");
    EXPECT_TRUE(m.GetState("B")->isCurrentState());
    // Switching exits the top state and enters the new one in its place; the A beneath gets no
    // hook. The same state object now sits in the stack twice.
    m.SwitchState("A");  // replaces the top: stack A, A
    EXPECT_EQ(m.StateStackToString(), "(none)->A->A");
    m.Pop();
    m.Pop();
    EXPECT_EQ(m.currentState()->name(), "(none)");
    // The built-in state at the bottom is not counted, so an emptied stack reports 0.
    EXPECT_EQ(m.StackCount(), 0);
    const std::vector<std::string> expected = {
        "A.OnCreate(2)", "B.OnCreate(0)",       // registration
        "A.OnEnter((none))",                    // Push A: (none) has no hooks of its own
        "A.OnPush(B)",       "B.OnEnter(A)",    // Push B
        "B.OnExit(A)",       "A.OnEnter(B)",    // SwitchState A
        "A.OnExit(A)",       "A.OnPop(A)",      // Pop: top A gone, A again under it
        "A.OnExit((none))",                     // Pop: (none) current
    };
    EXPECT_EQ(j, expected);
}

TEST(StateMachine, UnknownNamesGoToNoneAndErrorsAreLogged) {
    std::vector<std::string> j;
    LogCapture log;
    StateMachine m;
    m.RegisterState("A", std::make_unique<JournalState>(j));
    EXPECT_FALSE(m.RegisterState("A", std::make_unique<JournalState>(j)));
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "already registered"));
    m.Push("A");
    // An unregistered name is replaced by "(none)", which takes A's place on the stack. That entry
    // is a real one, so the first Pop below succeeds and the second finds nothing.
    m.SwitchState("nobody");
    EXPECT_EQ(m.currentState()->name(), "(none)");
    EXPECT_EQ(m.StateStackToString(), "(none)->(none)");
    m.Pop();
    m.Pop();  // empty stack: an error, nothing changes
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "stack is empty"));
    // The typed lookup gives null if the state exists but has another type.
    EXPECT_EQ(m.GetState<JournalState>("(none)"), nullptr);
    ASSERT_NE(m.GetState<JournalState>("A"), nullptr);
    m.Clear();
    EXPECT_EQ(m.GetState("A"), nullptr);
    // Clear() drops registered states as well as the stack; the one left is the built-in "(none)".
    EXPECT_EQ(m.States().size(), 1u);
    EXPECT_EQ(m.currentState()->name(), "(none)");
}

class StateMachineControllerTest : public Tavo::Testing::EngineFixture {};

TEST_F(StateMachineControllerTest, DrivesTheCurrentStateUnlessPaused) {
    std::vector<std::string> j;
    StateMachine m;
    m.RegisterState("A", std::make_unique<JournalState>(j));
    m.Push("A");
    // Removes the OnCreate and OnEnter entries, so the comparison below sees updates alone.
    j.clear();
    auto* go = Kiva::SceneObject::Create("Controller");
    auto* c = go->AddComponent<StateMachineController>();
    c->SetStateMachine(&m);
    Frames(2);
    EXPECT_EQ(j, (std::vector<std::string>{"A.OnUpdate()", "A.OnUpdate()"}));
    EXPECT_EQ(c->currentStateName(), "(none)->A");
    c->SetPaused(true);
    Frames(1);
    // Still the two entries from before the pause: the paused frame must add none.
    EXPECT_EQ(j.size(), 2u);
}

TEST(SimpleEventManager, OnOffDispatchAndDispose) {
    SimpleEventManager::Release();
    auto& ev = *SimpleEventManager::instance();
    std::vector<int> got;
    int tokenA = 0, tokenB = 0;
    // The token's address identifies the handler, since function objects cannot be compared; Off()
    // needs it to find the right entry.
    SimpleEventManager::Handler a(&tokenA, [&](const std::any& p) { got.push_back(std::any_cast<int>(p)); });
    SimpleEventManager::Handler b(&tokenB, [&](const std::any& p) { got.push_back(10 * std::any_cast<int>(p)); });
    ev.On(MessageType::GAME_START, a);
    ev.On(MessageType::GAME_START, b);
    ev.On(MessageType::GAME_START, a);
    ev.DispatchMsg(MessageType::GAME_START, 1);
    // Handlers run in the order they were added, and one added twice runs twice.
    EXPECT_EQ(got, (std::vector<int>{1, 10, 1}));
    // The list is a, b, a. Removing the last a leaves a, b, so the next dispatch gives 2, 20;
    // removing the first would give 20, 2.
    ev.Off(MessageType::GAME_START, a);  // the last occurrence
    ev.Off(MessageType::GAME_STOP, a);   // no entry: ignored
    EXPECT_FALSE(ev.HasEntry(MessageType::GAME_STOP));
    got.clear();
    ev.DispatchMsg(MessageType::GAME_START, 2);
    EXPECT_EQ(got, (std::vector<int>{2, 20}));
    ev.Off(MessageType::GAME_START, a);
    ev.Off(MessageType::GAME_START, b);
    EXPECT_TRUE(ev.HasEntry(MessageType::GAME_START));  // kept, empty
    EXPECT_EQ(ev.HandlerCount(MessageType::GAME_START), 0u);
    // Dispatching to an entry with no handlers left must simply do nothing.
    ev.DispatchMsg(MessageType::GAME_START, 3);
    ev.Dispose();
    LogCapture log;
    // After Dispose() a new handler is refused with an error and creates no entry.
    ev.On(MessageType::GAME_START, a);
    EXPECT_FALSE(ev.HasEntry(MessageType::GAME_START));
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "after Dispose"));
    SimpleEventManager::Release();
}
