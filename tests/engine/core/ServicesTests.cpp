// The service registry on its own (a private ServiceRegistry, so the
// engine's registry is untouched): order, reverse order, frame hooks dropped
// at shutdown, and a throwing init, shutdown or hook logged without stopping
// the others.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Services.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;
using Tavo::Testing::LogCapture;

namespace {

std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}
ServiceRegistry* g_registry = nullptr;  // the registry under test, for inits that add hooks

void Note(std::string what) { Journal().push_back(std::move(what)); }

class ServiceRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Journal().clear();
        g_registry = &registry_;
    }
    void TearDown() override { g_registry = nullptr; }

    ServiceRegistry registry_;
};

TEST_F(ServiceRegistryTest, InitsRunInRegistrationOrderAndShutdownsInReverse) {
    registry_.Register({"a", [] { Note("init a"); }, [] { Note("shutdown a"); }});
    registry_.Register({"b", nullptr, [] { Note("shutdown b"); }});  // no init
    registry_.Register({"c", [] { Note("init c"); }, nullptr});      // no shutdown
    LogCapture log;
    registry_.Register({"a", [] { Note("init a twice"); }, nullptr});
    EXPECT_TRUE(log.Contains(LogType::Warning, "Services: 'a' is already registered"));

    registry_.InitAll();
    registry_.InitAll();  // already initialised: nothing runs again
    EXPECT_TRUE(registry_.IsInitialised());
    registry_.ShutdownAll();
    EXPECT_FALSE(registry_.IsInitialised());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"init a", "init c", "shutdown b", "shutdown a"}));

    // A shutdown also runs when InitAll never did: a test that used a service
    // without starting the engine still ends clean.
    Journal().clear();
    registry_.ShutdownAll();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"shutdown b", "shutdown a"}));
}

// A sleeping hook is skipped; it sleeps from inside its own run, and a hook
// woken by an earlier hook of the same phase runs in that phase, in order.
void SleeperA() {
    Note("a");
    g_registry->SleepFrameHook(FramePhase::Animate, &SleeperA);
}
void SleeperB() { Note("b"); }
void WakesA() {
    Note("wake");
    g_registry->WakeFrameHook(FramePhase::Animate, &SleeperA);
}

TEST_F(ServiceRegistryTest, SleepingHooksAreSkippedUntilWoken) {
    registry_.AddFrameHook(FramePhase::Animate, "wakes a", &WakesA);
    registry_.AddFrameHook(FramePhase::Animate, "a", &SleeperA);
    registry_.AddFrameHook(FramePhase::Animate, "b", &SleeperB);
    registry_.SleepFrameHook(FramePhase::Animate, &WakesA);
    registry_.SleepFrameHook(FramePhase::Animate, &WakesA);  // repeated: harmless
    registry_.SleepFrameHook(FramePhase::Layout, &SleeperB);  // not in that phase: nothing

    registry_.RunPhase(FramePhase::Animate);  // a runs and falls asleep
    registry_.RunPhase(FramePhase::Animate);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_FALSE(registry_.IsFrameHookAwake(FramePhase::Animate, &SleeperA));

    Journal().clear();
    registry_.WakeFrameHook(FramePhase::Animate, &WakesA);
    registry_.RunPhase(FramePhase::Animate);  // a woken before its turn runs in this phase
    EXPECT_EQ(Journal(), (std::vector<std::string>{"wake", "a", "b"}));

    Journal().clear();
    registry_.SleepFrameHook(FramePhase::Animate, &WakesA);
    registry_.SleepFrameHook(FramePhase::Animate, &SleeperB);
    registry_.RunPhase(FramePhase::Animate);  // every hook asleep
    registry_.RemoveFrameHook(FramePhase::Animate, &SleeperB);
    registry_.WakeFrameHook(FramePhase::Animate, &SleeperB);  // removed: stays gone
    registry_.WakeFrameHook(FramePhase::Animate, &SleeperA);
    registry_.RunPhase(FramePhase::Animate);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a"}));
}

TEST_F(ServiceRegistryTest, HooksAddedByAnInitRunInTheirPhaseAndAreDroppedBeforeTheShutdowns) {
    registry_.Register({"physics",
                        [] {
                            g_registry->AddFrameHook(FramePhase::FixedStep, "step", [] { Note("fixed 1"); });
                            g_registry->AddFrameHook(FramePhase::FixedStep, "step2", [] { Note("fixed 2"); });
                            g_registry->AddFrameHook(FramePhase::Layout, "layout", [] { Note("layout"); });
                        },
                        [] { Note("shutdown, hooks left: " + std::to_string(g_registry->HookCount(FramePhase::FixedStep))); }});
    registry_.InitAll();
    registry_.RunPhase(FramePhase::FixedStep);
    registry_.RunPhase(FramePhase::Animate);  // no hooks there
    registry_.RunPhase(FramePhase::Layout);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"fixed 1", "fixed 2", "layout"}));

    Journal().clear();
    registry_.ShutdownAll();
    registry_.RunPhase(FramePhase::FixedStep);
    registry_.RunPhase(FramePhase::Layout);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"shutdown, hooks left: 0"}));
    EXPECT_EQ(registry_.HookCount(FramePhase::Layout), 0u);
}

void Throws() { throw std::runtime_error("hook failed"); }
void ThrowsAnInt() { throw 42; }

TEST_F(ServiceRegistryTest, AThrowingHookInitOrShutdownIsLoggedAndTheOthersStillRun) {
    registry_.AddFrameHook(FramePhase::PreUpdate, "first", [] { Note("first"); });
    registry_.AddFrameHook(FramePhase::PreUpdate, "thrower", &Throws);
    registry_.AddFrameHook(FramePhase::PreUpdate, "odd thrower", &ThrowsAnInt);
    registry_.AddFrameHook(FramePhase::PreUpdate, "last", [] { Note("last"); });
    {
        LogCapture log;
        registry_.RunPhase(FramePhase::PreUpdate);
        EXPECT_EQ(Journal(), (std::vector<std::string>{"first", "last"}));
        EXPECT_EQ(log.Count(LogType::Exception), 2u) << log.Dump();
        EXPECT_TRUE(log.Contains(LogType::Exception, "hook failed"));
        EXPECT_TRUE(log.Contains(LogType::Exception, "unknown exception in frame hook odd thrower"));
    }

    Journal().clear();
    registry_.Register({"before", [] { Note("init before"); }, [] { Note("shutdown before"); }});
    registry_.Register({"broken", &Throws, &ThrowsAnInt});
    registry_.Register({"after", [] { Note("init after"); }, [] { Note("shutdown after"); }});
    LogCapture log;
    registry_.InitAll();
    registry_.ShutdownAll();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"init before", "init after", "shutdown after", "shutdown before"}));
    EXPECT_TRUE(log.Contains(LogType::Exception, "hook failed"));
    EXPECT_TRUE(log.Contains(LogType::Exception, "unknown exception in the shutdown of service broken"));
}

TEST_F(ServiceRegistryTest, AHookMayRemoveItselfOrAddAnotherThatRunsFromTheNextPass) {
    static ServiceRegistry::HookFn self = nullptr;
    self = [] {
        Note("once");
        g_registry->RemoveFrameHook(FramePhase::FrameStart, self);
        g_registry->AddFrameHook(FramePhase::FrameStart, "added", [] { Note("added"); });
    };
    registry_.AddFrameHook(FramePhase::FrameStart, "once", self);
    registry_.RunPhase(FramePhase::FrameStart);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"once"}));
    registry_.RunPhase(FramePhase::FrameStart);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"once", "added"}));
}

}  // namespace
