#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/os/AutoResetEvent.h"

namespace {

using namespace std::chrono_literals;
using Kiva::AutoResetEvent;

TEST(AutoResetEvent, OneWaitConsumesAnySetsBeforeIt) {
    AutoResetEvent event;
    EXPECT_FALSE(event.WaitFor(0ms));
    event.Set();
    event.Set();
    EXPECT_TRUE(event.WaitFor(0ms));
    EXPECT_FALSE(event.WaitFor(10ms));  // the two sets made one wake-up
    AutoResetEvent initially(true);
    initially.Reset();
    EXPECT_FALSE(initially.WaitFor(0ms));
}

TEST(AutoResetEvent, WakesAThreadWaitingForIt) {
    AutoResetEvent ready;
    AutoResetEvent go;
    std::atomic<int> wakeUps{0};
    std::thread waiter([&] {
        for (int i = 0; i < 1000; ++i) {
            ready.Set();
            go.Wait();
            wakeUps.fetch_add(1);
        }
    });
    // Ping-pong: every Set must reach the waiter, whether it already sleeps or not.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(ready.WaitFor(30s));
        go.Set();
    }
    waiter.join();
    EXPECT_EQ(wakeUps.load(), 1000);
}

}  // namespace
