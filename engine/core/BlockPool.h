#pragma once
// BlockPool: free lists of small equal-sized blocks carved from large chunks,
// for the engine's per-object bookkeeping (identity records, scene objects,
// transforms, components). Making and freeing an object then costs a list
// push and pop instead of a heap call each; a world that is filled, emptied
// and filled again reuses the same blocks.
//
// Blocks come in size classes of kBlockPoolGranule bytes up to
// kBlockPoolMaxBlock; larger requests and over-aligned types go to the heap.
// Chunks are never returned: the pools serve the whole run.
//
// Each thread keeps its own free lists (the engine's objects live on the main
// thread; a block freed elsewhere joins that thread's lists). Under
// AddressSanitizer every request goes to the heap, so a use after free of an
// engine object is still reported.
#include <cstddef>
#include <new>

namespace Kiva {

inline constexpr std::size_t kBlockPoolGranule = 16;   // bytes between size classes
inline constexpr std::size_t kBlockPoolMaxBlock = 512;  // larger blocks come from the heap
inline constexpr std::size_t kBlockPoolChunk = 64 * 1024;  // bytes carved per refill

namespace BlockPool {
// `size` bytes aligned to alignof(std::max_align_t); never null (throws
// std::bad_alloc like operator new).
void* Allocate(std::size_t size);
// `size` must be the size given to Allocate (a sized delete passes it).
void Free(void* block, std::size_t size) noexcept;
// Orders this thread's free lists by address, so the blocks handed out next
// follow each other in memory (a world filled after a mass destruction is
// then walked in order, not in a scattered one). Costs a sort of the free
// free blocks, so it does the work only once a good part of them was freed
// since the last time (amortised, a few steps per free): call it where many
// were just freed and no frame is timed (the world's shutdown).
void Tidy();
// False in sanitizer builds, where every request goes to the heap.
bool IsPooling();
}  // namespace BlockPool

}  // namespace Kiva

namespace Kiva {

// Base of a class whose instances (and its subclasses') come from the pools.
// Empty, so it costs no space. The sized delete receives the dynamic type's
// size through the virtual destructor, so subclasses of any size are served.
struct PooledAllocation {
    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::Free(p, size); }
    // Over-aligned types go to the heap; placement forms stay usable.
    static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
    // The unsized form: clang has no sized deallocation by default.
    static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { ::operator delete(p, a); }
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}
};

}  // namespace Kiva

namespace Kiva {

// Allocator of node containers (maps, sets, lists) whose single-element
// allocations (their nodes) come from the pools; arrays (bucket tables) go
// to the heap.
template <class T>
struct PoolAllocator {
    using value_type = T;
    static_assert(alignof(T) <= alignof(std::max_align_t), "pool blocks have the heap's alignment");
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        return static_cast<T*>(n == 1 ? BlockPool::Allocate(sizeof(T)) : ::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n == 1)
            BlockPool::Free(p, sizeof(T));
        else
            ::operator delete(p);
    }
    friend bool operator==(const PoolAllocator&, const PoolAllocator&) noexcept { return true; }
};

}  // namespace Kiva
