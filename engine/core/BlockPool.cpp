#include "engine/core/BlockPool.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

namespace Kiva {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUseHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUseHeap = true;
#else
constexpr bool kUseHeap = false;
#endif
#else
constexpr bool kUseHeap = false;
#endif

constexpr std::size_t kClasses = kBlockPoolMaxBlock / kBlockPoolGranule;
static_assert(kBlockPoolGranule % alignof(std::max_align_t) == 0, "blocks keep the heap's alignment");

struct FreeBlock {
    FreeBlock* next;
};

// Every chunk ever carved, so the memory stays reachable (and is not
// reported as a leak) when a thread with its own free lists ends.
struct Chunks {
    std::mutex mutex;
    std::vector<void*> all;
};
Chunks& AllChunks() {
    static Chunks* c = new Chunks();  // never destroyed: blocks may be freed during exit
    return *c;
}

thread_local FreeBlock* t_free[kClasses] = {};
thread_local std::size_t t_freeCount = 0;       // blocks on this thread's lists
thread_local std::size_t t_freedSinceTidy = 0;  // frees since the last Tidy

std::size_t ClassOf(std::size_t size) { return (size + kBlockPoolGranule - 1) / kBlockPoolGranule - 1; }

// Carves a chunk into blocks of class `k` and puts them on this thread's list.
void Refill(std::size_t k) {
    const std::size_t block = (k + 1) * kBlockPoolGranule;
    const std::size_t count = kBlockPoolChunk / block;
    auto* bytes = static_cast<unsigned char*>(::operator new(count * block));
    {
        Chunks& c = AllChunks();
        std::lock_guard<std::mutex> lock(c.mutex);
        c.all.push_back(bytes);
    }
    FreeBlock* head = t_free[k];
    for (std::size_t i = count; i-- > 0;) {
        auto* b = reinterpret_cast<FreeBlock*>(bytes + i * block);
        b->next = head;
        head = b;
    }
    t_free[k] = head;
    t_freeCount += count;
}

}  // namespace

void* BlockPool::Allocate(std::size_t size) {
    if (kUseHeap || size == 0 || size > kBlockPoolMaxBlock) return ::operator new(size == 0 ? 1 : size);
    const std::size_t k = ClassOf(size);
    if (!t_free[k]) Refill(k);
    FreeBlock* b = t_free[k];
    t_free[k] = b->next;
    --t_freeCount;
    return b;
}

bool BlockPool::IsPooling() { return !kUseHeap; }

void BlockPool::Tidy() {
    constexpr std::size_t kMinFrees = 4096;
    if (kUseHeap || t_freedSinceTidy < kMinFrees || t_freedSinceTidy < t_freeCount / 4) return;
    t_freedSinceTidy = 0;
    std::vector<FreeBlock*> blocks;
    for (FreeBlock*& head : t_free) {
        blocks.clear();
        for (FreeBlock* b = head; b; b = b->next) blocks.push_back(b);
        if (blocks.size() < 2) continue;
        std::sort(blocks.begin(), blocks.end(), std::greater<>());  // pushed from the top: the lowest comes out first
        head = nullptr;
        for (FreeBlock* b : blocks) {
            b->next = head;
            head = b;
        }
    }
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (kUseHeap || size == 0 || size > kBlockPoolMaxBlock) {
        ::operator delete(block);
        return;
    }
    const std::size_t k = ClassOf(size);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = t_free[k];
    t_free[k] = b;
    ++t_freeCount;
    ++t_freedSinceTidy;
}

}  // namespace Kiva
