// Lock-free queue, stack, node pool and priority queue: semantics and
// many-thread stress (run these under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "framework/base/EnumPriorityConverter.h"
#include "framework/base/LimitedPriorityQueue.h"
#include "framework/base/LockFreeLinkPool.h"
#include "framework/base/LockFreeQueue.h"
#include "framework/base/LockFreeStack.h"
#include "tests/common/LogCapture.h"

namespace {

using Zu::Vantor::EnumPriority;
using Zu::Vantor::EnumPriorityConverter;
using Zu::Vantor::LimitedPriorityQueue;
using Zu::Vantor::LockFreeLinkPool;
using Zu::Vantor::LockFreeQueue;
using Zu::Vantor::LockFreeStack;

// Items of the stress tests: producer number in the high half, sequence in the low.
constexpr std::uint64_t Tagged(std::uint64_t producer, std::uint64_t seq) { return (producer << 32) | seq; }
// ProducerOf and SeqOf undo Tagged: producer 2 with sequence 5 is packed as 0x200000005 and splits
// into 2 and 5 again. The sequence must stay below 2^32, or it would spill into the producer half.
constexpr std::uint64_t ProducerOf(std::uint64_t item) { return item >> 32; }
constexpr std::uint64_t SeqOf(std::uint64_t item) { return item & 0xffffffffu; }

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer slows threaded code down a lot, so its build handles a tenth of the items.
constexpr int kItemsPerProducer = 20'000;
#else
constexpr int kItemsPerProducer = 200'000;
#endif

TEST(LockFreeQueue, NewQueueIsEmpty) {
    LockFreeQueue<int> queue;
    // Starts at 7 so the test can see that a failed Dequeue resets the output to the default value
    // instead of leaving it alone.
    int item = 7;
    EXPECT_FALSE(queue.Dequeue(item));
    EXPECT_EQ(item, 0);
    EXPECT_EQ(queue.Dequeue(), 0);
}

TEST(LockFreeQueue, OneThreadGetsItemsInAppendOrder) {
    LockFreeQueue<int> queue;
    for (int i : {1, 2, 3}) queue.Enqueue(i);
    int item = 0;
    for (int expected : {1, 2, 3}) {
        ASSERT_TRUE(queue.Dequeue(item));
        EXPECT_EQ(item, expected);
    }
    EXPECT_FALSE(queue.Dequeue(item));
    EXPECT_EQ(item, 0);
}

TEST(LockFreeQueue, ReusesNodesOnceDrained) {
    LockFreeQueue<int> queue;
    for (int i = 0; i < 10; ++i) queue.Enqueue(i);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(queue.Dequeue(), i);
    // Taken once the queue is drained. The second round is no larger than the first, so spare
    // nodes must cover it and the count may not move.
    const std::size_t made = queue.Trash().CreatedCount();
    for (int i = 0; i < 10; ++i) queue.Enqueue(100 + i);
    EXPECT_EQ(queue.Trash().CreatedCount(), made);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(queue.Dequeue(), 100 + i);
}

TEST(LockFreeQueue, GrowsPastTheFirstArenaChunk) {
    LockFreeQueue<std::uint32_t> queue;
    constexpr std::uint32_t kCount = 10'000;  // several chunks of the node arena
    // Values start at 1 because Dequeue without an argument returns 0 for an empty queue; a stored
    // 0 would look the same as no item.
    for (std::uint32_t i = 1; i <= kCount; ++i) queue.Enqueue(i);
    for (std::uint32_t i = 1; i <= kCount; ++i) ASSERT_EQ(queue.Dequeue(), i);
    EXPECT_EQ(queue.Dequeue(), 0u);
}

TEST(LockFreeLinkPool, SparesComeBackEmptiedMostRecentFirst) {
    LockFreeLinkPool<const char*> pool;
    LockFreeLinkPool<const char*>::Node* node = nullptr;
    EXPECT_FALSE(pool.Pop(node));
    EXPECT_EQ(node, nullptr);

    auto* a = pool.NewNode();
    auto* b = pool.NewNode();
    // Filled so that the null checks below prove the pool clears a node's item between Push and
    // the matching Pop.
    a->Item.store("held by a");
    b->Item.store("held by b");
    pool.Push(a);
    pool.Push(b);
    ASSERT_TRUE(pool.Pop(node));
    // b was pushed last, so it comes out first.
    EXPECT_EQ(node, b);
    EXPECT_EQ(node->Item.load(), nullptr);
    ASSERT_TRUE(pool.Pop(node));
    EXPECT_EQ(node, a);
    EXPECT_EQ(node->Item.load(), nullptr);
    EXPECT_FALSE(pool.Pop(node));
    EXPECT_EQ(pool.CreatedCount(), 2u);
}

TEST(LockFreeLinkPool, RefusesNodesOfAnotherPool) {
    LockFreeLinkPool<int> mine;
    LockFreeLinkPool<int> other;
    Tavo::Testing::LogCapture log;
    // Both pushes are refused with one logged error each, and the failing Pop at the end shows
    // that the foreign node was not linked into this pool.
    mine.Push(other.NewNode());
    mine.Push(nullptr);
    EXPECT_EQ(log.Count(Kiva::LogType::Error), 2u);
    LockFreeLinkPool<int>::Node* node = nullptr;
    EXPECT_FALSE(mine.Pop(node));
}

// Several producers and consumers at once on a queue that stays nearly empty,
// so nodes are recycled all the time (the situation where a stale
// compare-and-swap on a recycled node would lose or duplicate items).
TEST(LockFreeQueue, ManyProducersAndConsumersGetEveryItemOnceInProducerOrder) {
    constexpr int kProducers = 4;
    constexpr int kConsumers = 4;
    LockFreeQueue<std::uint64_t> queue;
    std::vector<std::vector<std::uint64_t>> received(kConsumers);
    // Each producer counts itself out after its last Enqueue, so zero means that nothing more will
    // be appended.
    std::atomic<int> producersLeft{kProducers};

    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
        threads.emplace_back([&, p] {
            for (int i = 0; i < kItemsPerProducer; ++i) queue.Enqueue(Tagged(p, i));
            producersLeft.fetch_sub(1);
        });
    for (int c = 0; c < kConsumers; ++c)
        threads.emplace_back([&, c] {
            std::uint64_t item = 0;
            for (;;) {
                // An empty queue alone doesn't end a consumer, since producers may still be
                // working. The counter is read after the failed Dequeue, and the last items may
                // have arrived between the two. The inner loop therefore drains the queue once
                // more before leaving; without it those items could stay behind and be counted as
                // lost.
                if (queue.Dequeue(item)) {
                    // Each consumer appends to its own list, so the lists need no lock. They are
                    // read only after every thread has been joined.
                    received[c].push_back(item);
                } else if (producersLeft.load() == 0) {
                    while (queue.Dequeue(item)) received[c].push_back(item);
                    break;
                }
            }
        });
    for (auto& t : threads) t.join();

    // Counts how often each item was received: 0 means lost, 2 or more means duplicated.
    std::vector<std::vector<int>> seen(kProducers, std::vector<int>(kItemsPerProducer, 0));
    for (const auto& list : received) {
        // Starts at -1 so that sequence 0 passes the greater-than check. Gaps are fine, because
        // other consumers take the items in between. The record is fresh for each consumer, as
        // order is compared only within one list.
        std::vector<std::int64_t> last(kProducers, -1);
        for (std::uint64_t item : list) {
            const auto p = ProducerOf(item);
            const auto s = static_cast<std::int64_t>(SeqOf(item));
            ASSERT_LT(p, static_cast<std::uint64_t>(kProducers));
            ASSERT_LT(s, kItemsPerProducer);
            // One consumer sees each producer's items in that producer's order.
            ASSERT_GT(s, last[p]) << "producer " << p;
            last[p] = s;
            ++seen[p][static_cast<std::size_t>(s)];
        }
    }
    for (int p = 0; p < kProducers; ++p)
        for (int s = 0; s < kItemsPerProducer; ++s) ASSERT_EQ(seen[p][s], 1) << "producer " << p << " item " << s;
    // The queue stopped making nodes at its largest size, far below the item count.
    EXPECT_LT(queue.Trash().CreatedCount(), static_cast<std::size_t>(kProducers * kItemsPerProducer));
}

TEST(LockFreeStack, PopsInReverseOrder) {
    LockFreeStack<int> stack;
    for (int i : {1, 2, 3}) stack.Push(i);
    int item = 0;
    for (int expected : {3, 2, 1}) {
        ASSERT_TRUE(stack.Pop(item));
        EXPECT_EQ(item, expected);
    }
    EXPECT_FALSE(stack.Pop(item));
    EXPECT_EQ(item, 0);
    EXPECT_EQ(stack.Pop(), 0);
    stack.Push(4);  // reuses a spare node
    // Three nodes were made for 1, 2 and 3, and all were spare again by the time 4 was pushed.
    EXPECT_EQ(stack.Trash().CreatedCount(), 3u);
}

TEST(LockFreeStack, ConcurrentPushAndPopLoseNothing) {
    constexpr int kThreads = 4;
    LockFreeStack<std::uint64_t> stack;
    std::vector<std::vector<std::uint64_t>> popped(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::uint64_t item = 0;
            for (int i = 0; i < kItemsPerProducer; ++i) {
                stack.Push(Tagged(t, i));
                // The popped item may come from another thread, so the tag inside the item, not
                // the list it lands in, tells who pushed it.
                if (stack.Pop(item)) popped[t].push_back(item);
            }
        });
    for (auto& th : threads) th.join();
    // Whatever the threads left on the stack is popped here after the join, so the tally below
    // covers every pushed item.
    std::uint64_t item = 0;
    while (stack.Pop(item)) popped[0].push_back(item);

    std::vector<std::vector<int>> seen(kThreads, std::vector<int>(kItemsPerProducer, 0));
    for (const auto& list : popped)
        for (std::uint64_t it : list) ++seen[ProducerOf(it)][SeqOf(it)];
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kItemsPerProducer; ++i) ASSERT_EQ(seen[t][i], 1) << "thread " << t << " item " << i;
}

TEST(LimitedPriorityQueue, ServesLowerLevelsFirstAndEachLevelInOrder) {
    LimitedPriorityQueue<char, EnumPriority> queue(std::make_shared<EnumPriorityConverter>());
    queue.Enqueue('A', EnumPriority::low);
    queue.Enqueue('B', EnumPriority::high);
    queue.Enqueue('C', EnumPriority::medium);
    queue.Enqueue('D', EnumPriority::high);
    char item = 0;
    // B and D share the high level and keep their order of arrival; C and A follow from medium and
    // low, although A was queued first.
    for (char expected : {'B', 'D', 'C', 'A'}) {
        ASSERT_TRUE(queue.Dequeue(item));
        EXPECT_EQ(item, expected);
    }
    EXPECT_FALSE(queue.Dequeue(item));
    EXPECT_EQ(item, 0);
    EXPECT_EQ(queue.Dequeue(), 0);
}

TEST(LimitedPriorityQueue, RefusesLevelsOutsideTheConverterRange) {
    // Passes the priority through unchanged and declares two levels, so 0 and 1 are the valid
    // ones.
    struct Shifted : Zu::Vantor::IPriorityConverter<int> {
        int Convert(int priority) const override { return priority; }
        int PriorityCount() const override { return 2; }
    };
    LimitedPriorityQueue<int, int> queue(std::make_shared<Shifted>());
    Tavo::Testing::LogCapture log;
    // Level 2 equals the level count and is one too high, while -1 is too low. Both items are
    // dropped with an error, so 12 is the only one that can come out.
    queue.Enqueue(10, 2);
    queue.Enqueue(11, -1);
    queue.Enqueue(12, 1);
    EXPECT_EQ(log.Count(Kiva::LogType::Error), 2u);
    EXPECT_EQ(queue.Dequeue(), 12);
    EXPECT_EQ(queue.Dequeue(), 0);
}

}  // namespace
