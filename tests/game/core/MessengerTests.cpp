/*
 * Pins how the global message hub registers, matches, calls and removes callbacks. Tests register
 * recorders that append their tag to a shared list, broadcast, and compare that list with the
 * expected order of calls. A callback is recognised by its owner and tag, not by its body, so a
 * newly built recorder with the same tag can remove an earlier one. Because the hub outlives a
 * test, message names carry the test's name and are dropped in tear-down. A last test checks that
 * the helper object stays alive across a scene load.
 */
#include "game/core/Messenger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/core/MessageName.h"
#include "game/core/MessengerHelper.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

using Tavo::Game::BroadcastError;
using Tavo::Game::Callback;
using Tavo::Game::ListenerError;
using Tavo::Game::Messenger;
using Tavo::Game::TypeCastError;
namespace MessageName = Tavo::Game::MessageName;

namespace {

// The hub is global: each test uses its own message names and drops them at the end.
class MessengerTest : public ::testing::Test {
protected:
    // Name("held") in the test NamesWithoutAnEntryAreNoError gives
    // "NamesWithoutAnEntryAreNoError.held". It asks the framework for the running test, so it has
    // to be called while one runs. The name is also noted for tear-down.
    std::string Name(const std::string& suffix) {
        std::string name = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "." + suffix;
        used_.push_back(name);
        return name;
    }
    void TearDown() override {
        // Runs for names whose entry is already gone or was never made as well, such as "nobody".
        for (const auto& n : used_) Messenger::RemovedUIMgrOnBroad(n);
    }

    // Callbacks that record their calls; the tag gives each one its identity.
    template <class... A>
    Callback<A...> Recorder(const char* tag) {
        // The arguments are ignored and just the tag is recorded; the parameter types matter
        // because they form the signature that the hub checks.
        return Callback<A...>(this, [this, tag](A...) { calls_.emplace_back(tag); }, tag);
    }

    // Shared by the recorders of one test, so it is cleared before a second broadcast is judged on
    // its own.
    std::vector<std::string> calls_;

private:
    std::vector<std::string> used_;
};

const char* const TagA = "a";

// Replaces the first {0} alone, which is enough as the expected texts hold one each; a text
// without it comes back unchanged.
std::string Format(std::string text, const std::string& name) {
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, name);
    return text;
}
const char* const TagB = "b";

}  // namespace

TEST_F(MessengerTest, SignatureMismatchesRaiseTheirErrorsAndChangeNothing) {
    enum class Kind { Listener, Broadcast, TypeCast };
    struct Case {
        const char* name;
        std::function<void(const std::string& msg)> act;
        Kind kind;
        std::string text;  // exact what(), "{0}" standing for the message name; empty: only the kind is pinned
    };
    const std::string broadcastText = "Broadcasting message \"{0}\" but listeners have a different signature than the broadcaster.";
    // Each action meets an entry that already holds one Callback<int>, so the texts name that type
    // as the current one. The two removal cases leave their text empty because their handler below
    // compares no full text.
    const std::vector<Case> cases = {
        {"adding another signature", [&](const std::string& m) { Messenger::AddListener(m, Recorder<bool>(TagB)); },
         Kind::Listener,
         "Attempting to add listener with inconsistent signature for event type {0}. Current listeners have type "
         "Callback<int> and listener being added has type Callback<bool>"},
        {"adding more arguments", [&](const std::string& m) { Messenger::AddListener(m, Recorder<int, std::string>(TagB)); },
         Kind::Listener,
         "Attempting to add listener with inconsistent signature for event type {0}. Current listeners have type "
         "Callback<int> and listener being added has type Callback<int, std::string>"},
        {"broadcasting another type", [](const std::string& m) { Messenger::Broadcast<std::string>(m, "x"); }, Kind::Broadcast,
         broadcastText},
        {"broadcasting no arguments", [](const std::string& m) { Messenger::Broadcast(m); }, Kind::Broadcast, broadcastText},
        {"broadcasting more arguments", [](const std::string& m) { Messenger::Broadcast<int, int>(m, 1, 2); }, Kind::Broadcast,
         broadcastText},
        {"removing another signature", [&](const std::string& m) { Messenger::RemoveListener(m, Recorder<bool>(TagA)); },
         Kind::TypeCast, ""},
        {"removing no arguments", [&](const std::string& m) { Messenger::RemoveListener(m, Recorder<>(TagA)); },
         Kind::TypeCast, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate message for each case, so nothing left by one case can affect the next.
        const std::string msg = Name(c.name);
        Messenger::AddListener(msg, Recorder<int>(TagA));
        calls_.clear();
        try {
            c.act(msg);
            // Records the failure without leaving the function, so the checks after the handlers
            // and the remaining cases still run.
            ADD_FAILURE() << "nothing was thrown";
        } catch (const ListenerError& e) {
            EXPECT_EQ(c.kind, Kind::Listener);
            EXPECT_EQ(e.what(), Format(c.text, msg));
        } catch (const BroadcastError& e) {
            EXPECT_EQ(c.kind, Kind::Broadcast);
            EXPECT_EQ(e.what(), Format(c.text, msg));
        } catch (const TypeCastError& e) {
            EXPECT_EQ(c.kind, Kind::TypeCast);
            EXPECT_NE(std::string(e.what()).find(msg), std::string::npos) << e.what();
            // The error can also be caught as std::bad_cast, for callers that know just the
            // standard type.
            EXPECT_NE(dynamic_cast<const std::bad_cast*>(&e), nullptr);
        }
        EXPECT_TRUE(calls_.empty()) << "nothing was called";
        // Broadcasting with the original signature shows that the entry is untouched: a refused
        // add would show up as an extra call or an error, and a refused removal as a missing "a".
        Messenger::Broadcast<int>(msg, 1);
        EXPECT_EQ(calls_, std::vector<std::string>{"a"}) << "the registered callback stays, alone";
    }
}

TEST_F(MessengerTest, NamesWithoutAnEntryAreNoError) {
    const std::string msg = Name("nobody");
    EXPECT_NO_THROW(Messenger::Broadcast(msg));
    EXPECT_NO_THROW(Messenger::Broadcast<int>(msg, 1));
    // Removing from a name that has no entry is ignored, whatever the signature, as there is
    // nothing to compare it with.
    EXPECT_NO_THROW(Messenger::RemoveListener(msg, Recorder<int>(TagA)));

    const std::string held = Name("held");
    Messenger::AddListener(held, Recorder<int>(TagA));
    // Same message and signature but a different tag, so nothing matches and the callback under
    // TagA stays.
    EXPECT_NO_THROW(Messenger::RemoveListener(held, Recorder<int>(TagB))) << "a callback that is not there";
    Messenger::Broadcast<int>(held, 1);
    EXPECT_EQ(calls_, std::vector<std::string>{"a"});
}

TEST_F(MessengerTest, RemovingTheLastCallbackDeletesTheEntry) {
    const std::string msg = Name("m");
    Messenger::AddListener(msg, Recorder<int>(TagA));
    Messenger::RemoveListener(msg, Recorder<int>(TagA));
    // The signature belongs to the entry, not to the name. Once the last callback has gone, a name
    // first used with int can be broadcast and registered with bool.
    EXPECT_NO_THROW(Messenger::Broadcast<bool>(msg, true)) << "any signature is fine once the entry is gone";
    EXPECT_NO_THROW(Messenger::Broadcast(msg));
    EXPECT_NO_THROW(Messenger::AddListener(msg, Recorder<bool>(TagB)));
    Messenger::Broadcast<bool>(msg, true);
    EXPECT_EQ(calls_, std::vector<std::string>{"b"});
}

TEST_F(MessengerTest, CallbacksRunInOrderAddedAndRemovalTakesTheLastEqualOne) {
    struct Step {
        char op;  // '+' add, '-' remove
        const char* tag;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> calls;  // of one broadcast after the steps
    };
    // The third case tells which of two equal callbacks is taken: a, b, a less the last "a" runs
    // as a, b, whereas taking the first would run as b, a. The last case shows that a callback
    // added again gets a new place at the end, not its old one.
    const std::vector<Case> cases = {
        {"order added", {{'+', "a"}, {'+', "b"}}, {"a", "b"}},
        {"added twice runs twice", {{'+', "a"}, {'+', "b"}, {'+', "a"}}, {"a", "b", "a"}},
        {"one removal leaves one call", {{'+', "a"}, {'+', "b"}, {'+', "a"}, {'-', "a"}}, {"a", "b"}},
        {"removal of an absent callback", {{'+', "a"}, {'-', "b"}}, {"a"}},
        {"remove then add again goes last", {{'+', "a"}, {'+', "b"}, {'-', "a"}, {'+', "a"}}, {"b", "a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string msg = Name(c.name);
        for (const auto& s : c.steps) {
            if (s.op == '+')
                Messenger::AddListener(msg, Recorder<int, std::string>(s.tag));
            else
                Messenger::RemoveListener(msg, Recorder<int, std::string>(s.tag));
        }
        calls_.clear();
        Messenger::Broadcast<int, std::string>(msg, 1, "x");
        EXPECT_EQ(calls_, c.calls);
    }
}

TEST_F(MessengerTest, RemovalTakesTheLastOccurrenceByIdentity) {
    // Two callbacks with one identity but different bodies show which occurrence goes.
    const std::string msg = Name("m");
    Messenger::AddListener(msg, Callback<>(this, [this] { calls_.emplace_back("first"); }, TagA));
    Messenger::AddListener(msg, Callback<>(this, [this] { calls_.emplace_back("second"); }, TagA));
    // The body is empty on purpose: owner and tag are enough to match. Taking the later occurrence
    // leaves "first" as the one that still runs.
    Messenger::RemoveListener(msg, Callback<>(this, [] {}, TagA));
    Messenger::Broadcast(msg);
    EXPECT_EQ(calls_, std::vector<std::string>{"first"});
}

TEST_F(MessengerTest, ChangesDuringABroadcastTakeEffectFromTheNext) {
    const std::string msg = Name("m");
    // While running, this callback removes itself and adds another, which changes the entry that
    // is being broadcast.
    const Callback<> self(this, [&] {
        calls_.emplace_back("self");
        Messenger::RemoveListener(msg, Callback<>(this, [] {}, TagA));
        Messenger::AddListener(msg, Recorder<>(TagB));
    }, TagA);
    Messenger::AddListener(msg, self);
    Messenger::AddListener(msg, Recorder<>("after"));

    // The running broadcast keeps to the callbacks that were there when it began: "after" is still
    // called although an earlier one was removed, and "b" is not called yet.
    Messenger::Broadcast(msg);
    EXPECT_EQ(calls_, (std::vector<std::string>{"self", "after"}));
    calls_.clear();
    // Now the changes show: "self" is gone, and "b" comes behind "after" because it was added
    // later.
    Messenger::Broadcast(msg);
    EXPECT_EQ(calls_, (std::vector<std::string>{"after", "b"}));
}

TEST_F(MessengerTest, ThrowingCallbackEndsTheBroadcastAndReachesTheBroadcaster) {
    const std::string msg = Name("m");
    Messenger::AddListener(msg, Recorder<int>(TagA));
    // The exception passes through Broadcast unchanged. The callback before it has already run and
    // that is not undone, while the one behind it is not reached.
    Messenger::AddListener(msg, Callback<int>(this, [](int) { throw std::runtime_error("listener failed"); }, TagB));
    Messenger::AddListener(msg, Recorder<int>("after"));
    EXPECT_THROW(Messenger::Broadcast<int>(msg, 3), std::runtime_error);
    EXPECT_EQ(calls_, std::vector<std::string>{"a"});
}

TEST_F(MessengerTest, SixArgumentsArriveInOrder) {
    const std::string msg = Name("m");
    std::string seen;
    // Each parameter has its own type and value, so an exchange or a loss would alter the text.
    // The float is cast to int first because to_string would print 2.000000; the result is "1",
    // "T", "2", "x", "3", "z".
    Messenger::AddListener(msg, Callback<int, bool, float, std::string, long, char>(
                                    this,
                                    [&](int a, bool b, float c, std::string d, long e, char f) {
                                        seen = std::to_string(a) + (b ? "T" : "F") + std::to_string(static_cast<int>(c)) +
                                               d + std::to_string(e) + f;
                                    }));
    Messenger::Broadcast<int, bool, float, std::string, long, char>(msg, 1, true, 2.0f, "x", 3L, 'z');
    EXPECT_EQ(seen, "1T2x3z");
}

TEST_F(MessengerTest, WaveBattleStartIsTheBattleStartMessage) {
    // Both names hold the same text and therefore share one entry, so callbacks added under either
    // are called together.
    EXPECT_EQ(MessageName::MN_WAVE_BATTLE_START, MessageName::MN_BATTLE_START);
    Messenger::AddListener(MessageName::MN_WAVE_BATTLE_START, Recorder<>(TagA));
    Messenger::AddListener(MessageName::MN_BATTLE_START, Recorder<>(TagB));
    Messenger::Broadcast(MessageName::MN_BATTLE_START);
    EXPECT_EQ(calls_, (std::vector<std::string>{"a", "b"}));
    // Each callback is removed under the other name than it was added with. The removal is also
    // needed as clean-up, since these shared names do not come from Name() and tear-down would
    // leave them in the hub.
    Messenger::RemoveListener(MessageName::MN_BATTLE_START, Recorder<>(TagA));
    Messenger::RemoveListener(MessageName::MN_WAVE_BATTLE_START, Recorder<>(TagB));
    calls_.clear();
    Messenger::Broadcast(MessageName::MN_BATTLE_START);
    EXPECT_TRUE(calls_.empty());
}

TEST_F(MessengerTest, CleanupKeepsOnlyPermanentMessages) {
    // Cleanup empties the whole global table, so it runs in a child process
    // where it cannot drop listeners that other tests of this process hold.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string kept = Name("kept");
    const std::string dropped = Name("dropped");
    // The listeners are added in the child alone, which reports by exit code: 0 when the kept
    // message was delivered once and the dropped one not at all. Marking has to come before
    // Cleanup(), and marking the same name twice must have no further effect.
    EXPECT_EXIT(
        {
            Messenger::AddListener(kept, Recorder<>(TagA));
            Messenger::AddListener(dropped, Recorder<>(TagB));
            Messenger::MarkAsPermanent(kept);
            Messenger::MarkAsPermanent(kept);
            Messenger::Cleanup();
            Messenger::Broadcast(kept);
            Messenger::Broadcast(dropped);
            std::exit(calls_ == std::vector<std::string>{"a"} ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MessengerTest, PrintEventTableListsEachMessageWithItsCallbackType) {
    const std::string msg = Name("m");
    Messenger::AddListener(msg, Recorder<int, bool>(TagA));
    Tavo::Testing::LogCapture log;
    Messenger::PrintEventTable();
    const auto lines = log.Lines();
    // A heading, at least the entry added here and a closing line. Other entries may be in the
    // table too, so the entry is searched for by its text and not expected at a fixed place.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front().message, "\t\t\t=== MESSENGER PrintEventTable ===");
    EXPECT_TRUE(log.Contains("\t\t\t" + msg + "\t\tCallback<int, bool>")) << log.Dump();
    EXPECT_EQ(lines.back().message, "\n");
}

TEST_F(MessengerTest, EmptyCallbackIsRefusedWithAnError) {
    const std::string msg = Name("m");
    Tavo::Testing::LogCapture log;
    // A default-made callback has nothing to call. It is refused with a log line instead of an
    // exception.
    Messenger::AddListener(msg, Callback<int>());
    EXPECT_EQ(log.Count(Kiva::LogType::Error), 1u);
    // Had an entry for int been made, this broadcast with bool would throw a BroadcastError.
    EXPECT_NO_THROW(Messenger::Broadcast<bool>(msg, true)) << "nothing was registered";
}

namespace {
// Uses the engine fixture because it works with scenes and scene objects, which the hub's own
// tests do without.
class MessengerHelperTest : public Tavo::Testing::EngineFixture {};
}  // namespace

TEST_F(MessengerHelperTest, ItsObjectSurvivesASingleSceneLoad) {
    Kiva::SceneManager::SetActiveScene(Kiva::SceneManager::CreateScene("First"));
    Tavo::Game::MessengerHelper::Create();
    // Serves as the counterpart: an ordinary object of the first scene, whose disappearance shows
    // that the load really cleared that scene.
    Kiva::SceneObject::Create("SceneBound");

    ASSERT_TRUE(Kiva::SceneManager::LoadSceneNow(TAVO_SOURCE_DIR "/tests/engine/fixtures/catalogue/Assets/Scenes/Game.scene").IsValid());
    EXPECT_EQ(Kiva::SceneObject::Find("SceneBound"), nullptr) << "the load replaced the first scene";
    Kiva::SceneObject* object = Kiva::SceneObject::Find(Tavo::Game::MessengerHelper::ObjectName);
    ASSERT_NE(object, nullptr);
    // The object must still carry its component, as a bare object of the same name would also be
    // found.
    EXPECT_NE(object->GetComponent<Tavo::Game::MessengerHelper>(), nullptr);
}
