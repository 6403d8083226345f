/*
 * Checks that a pool drains its queue on shutdown, runs items side by side and outlives one that
 * throws. Atomics and events carry results from the workers, and Shutdown comes before the results
 * are read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "engine/os/AutoResetEvent.h"
#include "engine/os/ThreadPool.h"

namespace {

using namespace std::chrono_literals;
using Kiva::ThreadPool;

TEST(ThreadPool, ShutdownRunsWhatIsQueuedThenRefusesWork) {
    ThreadPool pool(2);
    std::atomic<int> ran{0};
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(pool.QueueWorkItem([&] { ran.fetch_add(1); }));
    pool.Shutdown();
    EXPECT_EQ(ran.load(), 100);
    EXPECT_TRUE(pool.IsShutDown());
    EXPECT_FALSE(pool.QueueWorkItem([&] { ran.fetch_add(1); }));
    EXPECT_FALSE(ThreadPool(1).QueueWorkItem(nullptr));
}

TEST(ThreadPool, ALongRunningItemDoesNotHoldUpOthers) {
    ThreadPool pool(2);
    Kiva::AutoResetEvent release;
    Kiva::AutoResetEvent shortDone;
    // Holds one of the two workers until released, so the short item can only finish on the other.
    ASSERT_TRUE(pool.QueueWorkItem([&] { release.Wait(); }));
    ASSERT_TRUE(pool.QueueWorkItem([&] { shortDone.Set(); }));
    EXPECT_TRUE(shortDone.WaitFor(30s));
    EXPECT_EQ(pool.threadCount(), 2);
    release.Set();
    pool.Shutdown();
}

TEST(ThreadPool, KeepsWorkingAfterAnItemThrows) {
    // With a single worker, the second item runs only if the pool survives the exception.
    ThreadPool pool(1);
    std::atomic<bool> ran{false};
    ASSERT_TRUE(pool.QueueWorkItem([] { throw std::runtime_error("work item failed"); }));
    ASSERT_TRUE(pool.QueueWorkItem([&] { ran = true; }));
    pool.Shutdown();
    EXPECT_TRUE(ran.load());
}

}  // namespace
