/*
 * Checks how Promise settles and how an outcome travels along Then, Catch and Finally. No event
 * loop is involved: callbacks run inside Resolve or Reject, or inside the attaching call when the
 * promise is already settled. Each link gives a new promise, so a value is mapped on from link to
 * link, a returned promise holds the chain back until it settles, and an exception skips the Then
 * links until a Catch recovers. All and AllSettled join lists of promises, and Done ends a chain
 * by logging what nobody handled. LogCapture counts the lines that such errors and second
 * settlements leave behind.
 */
#include "engine/async/Promise.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/common/LogCapture.h"

using Kiva::ErrorMessage;
using Kiva::Promise;
using Tavo::Testing::LogCapture;

TEST(Promise, ThenOnResolvedPromiseRunsInsideTheCall) {
    auto p = Promise<int>::Resolved(7);
    int seen = 0;
    p.Then([&](int v) { seen = v; });
    EXPECT_EQ(seen, 7);

    bool ran = false;
    Promise<void>::Resolved().Then([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(Promise, ResolveRunsContinuationsSynchronouslyInOrderAdded) {
    Promise<int> p;
    std::vector<std::string> order;
    // All four callbacks hang on p itself, not on each other's results, so they are siblings and
    // run in the order they were attached.
    p.Then([&](int) { order.push_back("then1"); });
    p.Finally([&] { order.push_back("finally"); });
    p.Catch([&](std::exception_ptr) { order.push_back("catch"); });  // skipped, but passes on in order
    p.Then([&](int) { order.push_back("then2"); });
    EXPECT_TRUE(order.empty());

    p.Resolve(1);
    EXPECT_EQ(order, (std::vector<std::string>{"then1", "finally", "then2"}));
}

TEST(Promise, ThenMapsValuesAndChainsOntoReturnedPromises) {
    Promise<int> source;
    Promise<std::string> inner;
    std::string result;

    // The 5 becomes 10 in the first link, and the second link answers with a promise instead of a
    // value. The third link receives the string inside inner, not the promise. Returning inner
    // copies the handle, and resolving the local one still reaches the chain, so copies share one
    // state.
    source.Then([](int v) { return v * 2; })
        .Then([&](int v) {
            EXPECT_EQ(v, 10);
            return inner;
        })
        .Then([&](const std::string& s) { result = s; });

    source.Resolve(5);
    EXPECT_TRUE(result.empty()) << "the chain waits for the returned promise";
    inner.Resolve("done");
    EXPECT_EQ(result, "done");
}

TEST(Promise, ReturnedPromiseRejectionRejectsTheChain) {
    Promise<void> inner;
    // The callback runs at once, but inner is still pending, so chained stays open until the
    // Reject below.
    auto chained = Promise<void>::Resolved().Then([&] { return inner; });
    inner.Reject("inner failed");
    ASSERT_TRUE(chained.IsRejected());
    EXPECT_EQ(ErrorMessage(chained.Error()), "inner failed");
}

TEST(Promise, ThrowingCallbackRejectsChainedPromiseAndSkipsLaterThens) {
    Promise<int> p;
    bool laterThenRan = false;
    std::string caught;
    // The explicit int return type is needed: a lambda that only throws is deduced to return void,
    // and the next Then could not take an int.
    auto end = p.Then([](int) -> int { throw std::runtime_error("bad row"); })
                   .Then([&](int) { laterThenRan = true; })
                   .Catch([&](std::exception_ptr e) { caught = ErrorMessage(e); });
    p.Resolve(1);
    EXPECT_FALSE(laterThenRan);
    EXPECT_EQ(caught, "bad row");
    EXPECT_TRUE(end.IsResolved()) << "a Catch handler recovers";
}

TEST(Promise, CatchCanRecoverWithAValue) {
    auto p = Promise<int>::Rejected("x").Catch([](std::exception_ptr) { return 42; });
    ASSERT_TRUE(p.IsResolved());
    EXPECT_EQ(p.Value(), 42);

    // The handler returns 0 so that a wrongly run Catch would show: the value must still be 3.
    auto untouched = Promise<int>::Resolved(3).Catch([](std::exception_ptr) { return 0; });
    EXPECT_EQ(untouched.Value(), 3);
}

TEST(Promise, ThrowingCatchHandlerRejectsWithTheNewError) {
    // The handler's own exception takes the place of the one it was given, so "first" is gone
    // afterwards.
    auto p = Promise<void>::Rejected("first").Catch([](std::exception_ptr) { throw std::runtime_error("second"); });
    ASSERT_TRUE(p.IsRejected());
    EXPECT_EQ(ErrorMessage(p.Error()), "second");
}

TEST(Promise, FinallyRunsOnBothOutcomesAndPassesTheOutcomeOn) {
    int runs = 0;
    // Finally is given neither value nor error. The 9 and the "boom" must reach the new promises
    // without its help.
    auto ok = Promise<int>::Resolved(9).Finally([&] { ++runs; });
    auto bad = Promise<int>::Rejected("boom").Finally([&] { ++runs; });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(ok.Value(), 9);
    ASSERT_TRUE(bad.IsRejected());
    EXPECT_EQ(ErrorMessage(bad.Error()), "boom");

    // An exception is the one way shown here for Finally to change the outcome: the value 1 is
    // lost and the promise is rejected.
    auto thrown = Promise<int>::Resolved(1).Finally([] { throw std::runtime_error("in finally"); });
    ASSERT_TRUE(thrown.IsRejected());
    EXPECT_EQ(ErrorMessage(thrown.Error()), "in finally");
}

TEST(Promise, SecondSettlementLogsAnErrorAndChangesNothing) {
    struct Case {
        const char* name;
        bool firstResolves;
        bool secondResolves;
    };
    const Case cases[] = {
        {"resolve twice", true, true},
        {"reject after resolve", true, false},
        {"resolve after reject", false, true},
        {"reject twice", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Promise<int> p;
        int continuations = 0;
        // Finally runs on either outcome, so one counter serves all four cases. A second run would
        // make it 2.
        p.Finally([&] { ++continuations; });
        c.firstResolves ? p.Resolve(1) : p.Reject("first");

        // The capture starts after the first settlement, so the single error counted below belongs
        // to the second one.
        LogCapture log;
        c.secondResolves ? p.Resolve(2) : p.Reject("second");
        EXPECT_EQ(log.Count(Kiva::LogType::Error), 1u) << log.Dump();
        EXPECT_EQ(continuations, 1);
        if (c.firstResolves) {
            EXPECT_EQ(p.Value(), 1);
        } else {
            EXPECT_EQ(ErrorMessage(p.Error()), "first");
        }
    }
}

TEST(Promise, DoneLogsOnlyUnhandledRejectionsAtExceptionLevel) {
    {
        LogCapture log;
        Promise<void>::Rejected("table missing").Done();
        EXPECT_EQ(log.Count(Kiva::LogType::Exception), 1u);
        EXPECT_TRUE(log.Contains(Kiva::LogType::Exception, "table missing"));
    }
    {
        LogCapture log;
        // The Catch returns normally, so Done sees a resolved promise and has nothing to report.
        Promise<void>::Rejected("handled").Catch([](std::exception_ptr) {}).Done();
        Promise<int>::Resolved(1).Done();
        EXPECT_EQ(log.Count(), 0u) << log.Dump();
    }
    {
        LogCapture log;
        Promise<void> p;
        // Nothing can be chained behind Done, so an exception from its callback has no promise to
        // reject and goes to the log.
        p.Done([] { throw std::runtime_error("final step failed"); });
        p.Resolve();
        EXPECT_TRUE(log.Contains(Kiva::LogType::Exception, "final step failed"));
    }
}

TEST(Promise, RejectWithoutErrorCarriesAPromiseError) {
    // Rethrowing a null exception_ptr is undefined behaviour, so a rejection without an error must
    // be given a real one.
    auto p = Promise<void>::Rejected(std::exception_ptr{});
    ASSERT_TRUE(p.IsRejected());
    ASSERT_TRUE(p.Error());
    EXPECT_THROW(std::rethrow_exception(p.Error()), Kiva::PromiseError);
}

TEST(Promise, RejectKeepsTheExceptionType) {
    Promise<void> p;
    // The error has to be stored with its full type. Kept as a plain std::exception it would no
    // longer match a handler for out_of_range.
    p.Reject(std::out_of_range("no row"));
    EXPECT_THROW(std::rethrow_exception(p.Error()), std::out_of_range);
}

TEST(Promise, AllGivesValuesInListOrderWhateverTheResolveOrder) {
    Promise<int> a, b, c;
    std::vector<int> values;
    // Settled in the order 3, 1, 2, the join still delivers 1, 2, 3: each value goes to the place
    // of its promise in the list. After two of three the callback has not run.
    Promise<int>::All({a, b, c}).Then([&](const std::vector<int>& v) { values = v; });
    c.Resolve(3);
    a.Resolve(1);
    EXPECT_TRUE(values.empty());
    b.Resolve(2);
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
}

TEST(Promise, AllRejectsOnFirstRejectionAndIgnoresLaterSettlements) {
    Promise<void> a, b, c;
    auto all = Promise<void>::All({a, b, c});
    b.Reject("b failed");
    ASSERT_TRUE(all.IsRejected());
    EXPECT_EQ(ErrorMessage(all.Error()), "b failed");

    // Here a and c settle for the first time, so a logged error could only come from the join
    // being settled again.
    LogCapture log;
    a.Resolve();
    c.Reject("c failed");
    EXPECT_EQ(log.Count(), 0u) << "later settlements are no second settlement of the join: " << log.Dump();
    EXPECT_EQ(ErrorMessage(all.Error()), "b failed");
}

TEST(Promise, AllOfAnEmptyListResolvesAtOnce) {
    // With an empty list no promise will ever settle and trigger the join, so it has to resolve by
    // itself.
    EXPECT_TRUE(Promise<void>::All({}).IsResolved());
    auto values = Promise<int>::All({});
    ASSERT_TRUE(values.IsResolved());
    EXPECT_TRUE(values.Value().empty());
}

TEST(Promise, AllSettledWaitsForEveryPromiseThenRejectsWithTheFirstError) {
    Promise<void> a, b, c;
    auto all = Promise<void>::AllSettled({a, b, c});
    // The error of b is first both in time and in the list. Unlike All, the join stays pending
    // after it.
    b.Reject("b failed");
    EXPECT_TRUE(all.IsPending()) << "still waiting for a and c";
    c.Reject("c failed");
    a.Resolve();
    ASSERT_TRUE(all.IsRejected());
    EXPECT_EQ(ErrorMessage(all.Error()), "b failed");

    Promise<int> x, y;
    auto values = Promise<int>::AllSettled({x, y});
    y.Resolve(2);
    x.Resolve(1);
    EXPECT_EQ(values.Value(), (std::vector<int>{1, 2}));
}

TEST(Promise, ContinuationAddedDuringResolveRunsAtOnce) {
    Promise<int> p;
    std::vector<int> order;
    // While its continuations run, p already counts as resolved. The inner Then therefore runs on
    // the spot, between 1 and 3, and does not queue behind the sibling that adds 4.
    p.Then([&](int) {
        order.push_back(1);
        p.Then([&](int) { order.push_back(2); });
        order.push_back(3);
    });
    p.Then([&](int) { order.push_back(4); });
    p.Resolve(0);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(Promise, ContinuationMayDropTheLastOtherHandle) {
    // The owner of the only other handle goes away while its promise resolves.
    struct Owner {
        Promise<void> done;
    };
    auto owner = std::make_unique<Owner>();
    bool later = false;
    owner->done.Then([&] { owner.reset(); });
    owner->done.Then([&] { later = true; });
    // The first continuation destroys the very promise object this call was made on. The shared
    // state must be kept alive by something other than that handle until the second continuation
    // has run.
    owner->done.Resolve();
    EXPECT_EQ(owner, nullptr);
    EXPECT_TRUE(later);
}

TEST(Promise, ValueOfAPendingPromiseIsAProgrammingError) {
    Promise<int> p;
    // Value does not wait. Asking too early throws, and the cast to void only discards the unused
    // result.
    EXPECT_THROW((void)p.Value(), std::logic_error);
}
