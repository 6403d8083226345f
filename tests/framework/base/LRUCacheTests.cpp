/*
 * Checks a cache that keeps items from oldest to newest and drops the oldest when an added item
 * exceeds its capacity. Tests that care about evictions attach an EvictionLog before the first
 * Add, then compare what the event reported with what the cache still holds. The event passes the
 * same argument object each time, so the log copies the value and the cache content while the
 * handler runs.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/base/LRUCache.h"
#include "framework/base/ObjectPool.h"
#include "tests/common/LogCapture.h"

namespace Zu::Vantor {
namespace {

using Cache = LRUCache<std::string>;

std::vector<std::string> Items(const Cache& c) { return {c.begin(), c.end()}; }

// Records every eviction: the argument object, its value and the cache content
// at the moment the event fires.
struct EvictionLog {
    struct Entry {
        // Kept for comparing addresses. The value behind it changes with the next eviction, which
        // is why evicted holds its own copy.
        const EventArgs_TObject<std::string>* args;
        std::string evicted;
        std::vector<std::string> contentAtEvent;
    };
    std::vector<Entry> entries;

    // The handler writes through this log, so the log must still exist whenever the cache evicts.
    void Attach(Cache& cache) {
        cache.DiscardingOldestItem.Add(Kiva::Action<Cache&, EventArgs_TObject<std::string>&>(this, [this](Cache& sender, EventArgs_TObject<std::string>& e) {
            entries.push_back({&e, e.arg, Items(sender)});
        }));
    }
};

TEST(LRUCache, CapacityRules) {
    EXPECT_EQ(Cache().Capacity(), 1000);
    EXPECT_EQ(Cache::DefaultCapacity(), 1000);
    Cache* drawn = ObjectPool<Cache>::Instance().GetObject();
    EXPECT_EQ(drawn->Capacity(), 1000);
    ObjectPool<Cache>::Instance().ReleaseObject(&drawn);
    try {
        Cache bad(-1);
        FAIL() << "a negative capacity must throw";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "LRUCache capacity must be positive.");
    }

    // Capacity 0 means no limit: 2000 items go well past the default of 1000 without an eviction.
    Cache unlimited(0);
    EvictionLog log;
    log.Attach(unlimited);
    for (int i = 0; i < 2000; ++i) unlimited.Add(std::to_string(i));
    EXPECT_EQ(unlimited.Count(), 2000);
    EXPECT_TRUE(log.entries.empty());
}

TEST(LRUCache, EvictsOldestAfterInsertingTheNewItem) {
    Cache cache(2);
    EvictionLog log;
    log.Attach(cache);
    cache.Add("A");
    cache.Add("B");
    cache.Add("C");
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].evicted, "A");
    // When the handler runs, C is already in and A is already out, so it sees the cache in its
    // final state.
    EXPECT_EQ(log.entries[0].contentAtEvent, (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(Items(cache), (std::vector<std::string>{"B", "C"}));
    ASSERT_NE(cache.Oldest(), nullptr);
    EXPECT_EQ(*cache.Oldest(), "B");
}

TEST(LRUCache, ReAddRefreshesButContainsDoesNot) {
    struct Case {
        const char* name;
        bool refreshWithAdd;
        const char* expectedEvicted;
    };
    for (const Case c : {Case{"re-add", true, "B"}, Case{"contains", false, "A"}}) {
        SCOPED_TRACE(c.name);
        Cache cache(2);
        EvictionLog log;
        log.Attach(cache);
        cache.Add("A");
        cache.Add("B");
        // Adding A again turns the order A, B into B, A, so C pushes out B. Contains leaves A, B
        // as it was, so C pushes out A.
        if (c.refreshWithAdd) cache.Add("A");
        else EXPECT_TRUE(cache.Contains("A"));
        EXPECT_TRUE(log.entries.empty());  // a present item never evicts
        cache.Add("C");
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].evicted, c.expectedEvicted);
        EXPECT_EQ(cache.Count(), 2);
    }
}

TEST(LRUCache, ReusesOneArgumentObjectAcrossEvictions) {
    Cache cache(1);
    EvictionLog log;
    log.Attach(cache);
    cache.Add("A");
    cache.Add("B");
    cache.Add("C");
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].args, log.entries[1].args);
    EXPECT_EQ(log.entries[0].evicted, "A");
    EXPECT_EQ(log.entries[1].evicted, "B");
    EXPECT_EQ(log.entries[1].args->arg, "B");  // the first value was overwritten

    // The cast checks that the clone has the same derived type as the original. Adding D then
    // evicts C, which rewrites the shared argument but not the clone.
    auto clone = log.entries[1].args->ShallowClone();
    auto* copy = dynamic_cast<EventArgs_TObject<std::string>*>(clone.get());
    ASSERT_NE(copy, nullptr);
    cache.Add("D");
    EXPECT_EQ(copy->arg, "B");  // a clone keeps its value
}

TEST(LRUCache, RemoveAndClearRaiseNothing) {
    Cache cache(2);
    EvictionLog log;
    log.Attach(cache);
    cache.Add("A");
    cache.Add("B");
    EXPECT_FALSE(cache.Remove("X"));
    EXPECT_TRUE(cache.Remove("A"));
    EXPECT_FALSE(cache.Contains("A"));
    // Removing A left B alone, so C brings the count back to 2, which is the capacity and not
    // above it.
    cache.Add("C");  // room again: no eviction
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(cache.Oldest(), nullptr);
    EXPECT_TRUE(log.entries.empty());
}

TEST(LRUCache, CopyToWritesOldestFirstAndRefusesShortArrays) {
    Cache cache(3);
    cache.Add("A");
    cache.Add("B");
    std::string out[3] = {"-", "-", "-"};
    // Two items from index 1 fill slots 1 and 2, the exact end of a three-slot array.
    cache.CopyTo(out, 1);
    EXPECT_EQ(out[1], "A");
    EXPECT_EQ(out[2], "B");

    Tavo::Testing::LogCapture logs;
    std::string small[2] = {"-", "-"};
    // Two items from index 1 would need three slots and there are two. The copy is refused as a
    // whole: slot 1 stays untouched even though A would have fitted, and one error is logged.
    cache.CopyTo(small, 1);
    EXPECT_EQ(small[1], "-");
    EXPECT_EQ(logs.Count(Kiva::LogType::Error), 1u);
}

}  // namespace
}  // namespace Zu::Vantor
