/*
 * Checks how an action is compared with another and how an event stores, calls and drops its
 * handlers. Most handlers append to a trace vector local to the test, so its contents show both
 * which handlers ran and in what order. Removal relies on equality: a newly built action with the
 * same identity stands in for the one that was added. The later tests change the event from inside
 * a running dispatch by removing, adding, freeing a target or destroying the event itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "tests/common/LogCapture.h"

using Kiva::Action;
using Kiva::Event;
using Kiva::LogType;
using Tavo::Testing::LogCapture;

namespace {

// Holds a borrowed pointer to the test's trace, so the vector must outlive every call. A listener
// named "a" writes "a.A1" for OnA(1) and "a.B1" for OnB(1), which tells target, method and
// argument apart in one string.
struct Listener {
    std::vector<std::string>* trace;
    std::string name;
    void OnA(int v) { trace->push_back(name + ".A" + std::to_string(v)); }
    void OnB(int v) { trace->push_back(name + ".B" + std::to_string(v)); }
};

// A plain function has no captures, so its calls are counted at namespace scope; a test that reads
// the count must reset it first.
int freeCalls = 0;
void FreeHandler(int) { ++freeCalls; }
void OtherFreeHandler(int) {}

}  // namespace

TEST(Action, IdentityComesFromTargetAndFunctionOrToken) {
    std::vector<std::string> trace;
    Listener a{&trace, "a"}, b{&trace, "b"};
    int token = 0, otherToken = 0;
    // Only the address matters: passed as a third argument, it separates two actions that share
    // the same token.
    const int tag = 0;

    EXPECT_EQ((Action<int>::Bind<&Listener::OnA>(&a)), (Action<int>::Bind<&Listener::OnA>(&a)));
    EXPECT_NE((Action<int>::Bind<&Listener::OnA>(&a)), (Action<int>::Bind<&Listener::OnB>(&a)));
    EXPECT_NE((Action<int>::Bind<&Listener::OnA>(&a)), (Action<int>::Bind<&Listener::OnA>(&b)));
    EXPECT_EQ(Action<int>::From(&FreeHandler), Action<int>::From(&FreeHandler));
    EXPECT_NE(Action<int>::From(&FreeHandler), Action<int>::From(&OtherFreeHandler));
    // The two lambdas have different types, yet the actions are equal because the token decides,
    // not the callable.
    EXPECT_EQ(Action<int>(&token, [](int) {}), Action<int>(&token, [](int) {}));
    EXPECT_NE(Action<int>(&token, [](int) {}), Action<int>(&otherToken, [](int) {}));
    EXPECT_NE(Action<int>(&token, [](int) {}), Action<int>(&token, [](int) {}, &tag));
    // Binding to a null target yields an empty action, which tests as false.
    EXPECT_FALSE((Action<int>::Bind<&Listener::OnA>(static_cast<Listener*>(nullptr))));
}

TEST(Event, AddAndRemoveWorkByIdentity) {
    std::vector<std::string> trace;
    Listener a{&trace, "a"}, b{&trace, "b"};
    Event<int> e;
    e += Action<int>::Bind<&Listener::OnA>(&a);
    e += Action<int>::Bind<&Listener::OnA>(&b);
    e += Action<int>::Bind<&Listener::OnB>(&a);
    e += Action<int>::From(&FreeHandler);
    // Shares target &a with the bound methods but names no method, so it is an identity of its
    // own.
    e += Action<int>(&a, [&](int v) { trace.push_back("lambda" + std::to_string(v)); });
    e += Action<int>();  // empty actions are ignored
    // Six additions, one of them empty, leave five handlers.
    EXPECT_EQ(e.Count(), 5u);

    // Fresh actions equal to the added ones remove them.
    e -= Action<int>::Bind<&Listener::OnA>(&a);
    // The empty body is irrelevant; the token &a alone finds the tracing lambda added above.
    e -= Action<int>(&a, [](int) {});
    e -= Action<int>::From(&OtherFreeHandler);  // never added: nothing happens
    freeCalls = 0;
    e.Invoke(1);
    // With a's OnA and the lambda gone, the rest run in the order they were added.
    EXPECT_EQ(trace, (std::vector<std::string>{"b.A1", "a.B1"}));
    EXPECT_EQ(freeCalls, 1);
    EXPECT_FALSE(e.Contains(Action<int>::Bind<&Listener::OnA>(&a)));
    EXPECT_TRUE(e.Contains(Action<int>::Bind<&Listener::OnB>(&a)));
}

// Duplicates are kept as separate entries: two additions minus one removal leave a single call.
TEST(Event, RemovesOneCopyOfAHandlerAddedTwice) {
    std::vector<std::string> trace;
    Listener a{&trace, "a"};
    Event<int> e;
    e += Action<int>::Bind<&Listener::OnA>(&a);
    e += Action<int>::Bind<&Listener::OnA>(&a);
    e -= Action<int>::Bind<&Listener::OnA>(&a);
    e.Invoke(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.A2"}));
}

// Removal applies at once (a removed handler's target may be gone); an
// addition first runs at the next Invoke.
TEST(Event, RemovalDuringDispatchAppliesAtOnceAdditionAtTheNextInvoke) {
    std::vector<std::string> trace;
    Event<> e;
    int first = 0, second = 0, late = 0;
    // Named so that the first handler can remove it before its turn comes.
    const Action<> secondAction(&second, [&] { trace.push_back("second"); });
    e += Action<>(&first, [&] {
        trace.push_back("first");
        e -= secondAction;
        e -= Action<>(&first, [] {});  // removes itself
        e += Action<>(&late, [&] { trace.push_back("late"); });
    });
    e += secondAction;

    e.Invoke();
    EXPECT_EQ(trace, (std::vector<std::string>{"first"}));
    trace.clear();
    // The first dispatch removed both original handlers, so the one added during it is all that is
    // left to run.
    e.Invoke();
    EXPECT_EQ(trace, (std::vector<std::string>{"late"}));
}

TEST(Event, ThrowingHandlerIsLoggedAndTheOthersStillRun) {
    LogCapture log;
    Event<int> e;
    int token = 0, after = 0;
    e += Action<int>(&token, [](int) { throw std::runtime_error("handler failed"); });
    e += Action<int>(&after, [&](int v) { after = v; });
    // Throws an int, which does not derive from std::exception, so the event must catch more than
    // standard exceptions. &log serves merely as a distinct token.
    e += Action<int>(&log, [](int) { throw 42; });
    e.Invoke(7);
    EXPECT_EQ(after, 7);
    // One line for the runtime_error and one for the int.
    EXPECT_EQ(log.Count(LogType::Exception), 2u) << log.Dump();
    EXPECT_TRUE(log.Contains(LogType::Exception, "handler failed"));
}

// Destroying the event removes every handler: the dispatch ends there.
TEST(Event, HandlerMayDestroyTheEventItIsCalledFrom) {
    auto e = std::make_unique<Event<>>();
    int token = 0, calls = 0;
    *e += Action<>(&token, [&] {
        ++calls;
        // Runs as the handler's last statement, because the event is gone once it returns.
        e.reset();
    });
    *e += Action<>(&calls, [&] { ++calls; });
    // Taken beforehand, since the handler sets e to null while Invoke is still running.
    Event<>* raw = e.get();
    raw->Invoke();
    // A second handler call would have made this 2.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(e, nullptr);
}

namespace {

// An engine object that handles an event; freeing it must silence its handlers.
struct Subscriber : Kiva::Object {
    explicit Subscriber(std::vector<std::string>* t, std::string n) : Kiva::Object(n), trace(t) {}
    std::vector<std::string>* trace;
    void On(int v) { trace->push_back(Name() + std::to_string(v)); }
};

struct Base {
    virtual ~Base() = default;
    int calls = 0;
    void On(int) { ++calls; }
};
// Its virtual table and member take up space, which pushes Base to a non-zero offset inside
// Derived.
struct Padding {
    virtual ~Padding() = default;
    int pad = 0;
};
// Base is not the first base, so a Derived* and its Base* differ in address.
struct Derived : Padding, Base {};

}  // namespace

// Handlers removed or freed during a dispatch are skipped, whoever removed them.
TEST(Event, DispatchSkipsHandlersRemovedOrDestroyedSinceItStarted) {
    std::vector<std::string> trace;
    auto first = std::make_unique<Subscriber>(&trace, "first");
    auto later = std::make_unique<Subscriber>(&trace, "later");
    // A Listener is not an engine object, so this handler has to be removed explicitly rather than
    // by freeing its target.
    auto plain = std::make_unique<Listener>(Listener{&trace, "plain"});
    Event<int> e;
    e += Action<int>::Bind<&Subscriber::On>(first.get());
    e += Action<int>(&trace, [&](int) { later.reset(); });  // frees a later subscriber
    e += Action<int>::Bind<&Subscriber::On>(later.get());
    e += Action<int>(&e, [&](int) { e -= Action<int>::Bind<&Listener::OnA>(plain.get()); });
    e += Action<int>::Bind<&Listener::OnA>(plain.get());
    // The &trace tag keeps this apart from the other action whose token is &e.
    e += Action<int>(&e, [&](int v) { trace.push_back("tail" + std::to_string(v)); }, &trace);
    e.Invoke(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"first1", "tail1"}));

    // The orphaned handler stays listed until removed but is never called.
    trace.clear();
    // The two handlers that changed things run again with nothing left to do: later is already
    // null and plain's action is already removed.
    e.Invoke(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"first2", "tail2"}));
}

TEST(Action, MemberIdentityIgnoresTheStaticTypeOfThePointer) {
    Derived d;
    Base* asBase = &d;
    // Without differing addresses the comparisons below would prove nothing.
    ASSERT_NE(static_cast<const void*>(asBase), static_cast<const void*>(&d));
    EXPECT_EQ((Action<int>::Bind<&Base::On>(&d)), (Action<int>::Bind<&Base::On>(asBase)));
    // On is declared in Base, so &Derived::On has the type of a Base member pointer and names the
    // same function.
    EXPECT_EQ((Action<int>::Bind<&Derived::On>(&d)), (Action<int>::Bind<&Base::On>(asBase)));

    Event<int> e;
    e += Action<int>::Bind<&Base::On>(&d);
    e -= Action<int>::Bind<&Base::On>(asBase);
    EXPECT_TRUE(e.Empty());
    e.Invoke(1);
    EXPECT_EQ(d.calls, 0);
}
