#pragma once
// LockFreeNodeArena<T>: the storage behind a LockFreeLinkPool. It hands out
// list nodes with stable addresses and 32-bit ids, grows in chunks (each
// twice the size of the one before) without moving existing nodes, and frees
// them only when it is destroyed. Because a node's memory stays valid for the
// arena's whole life, a thread holding a stale id can still read the node
// safely; the tags of the links tell it that its view is out of date.
//
// Allocate and At may be called from any thread, concurrently.
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "framework/base/SingleLinkNode.h"

namespace Zu::Vantor {

template <class T>
class LockFreeNodeArena {
public:
    using Node = SingleLinkNode<T>;

    static constexpr std::uint64_t kFirstChunkNodes = 64;
    static constexpr int kChunkCount = 26;
    // Every id fits in 32 bits: 64 * (2^26 - 1) < 2^32.
    static constexpr std::uint64_t kCapacity = kFirstChunkNodes * ((std::uint64_t{1} << kChunkCount) - 1);

    LockFreeNodeArena() = default;
    LockFreeNodeArena(const LockFreeNodeArena&) = delete;
    LockFreeNodeArena& operator=(const LockFreeNodeArena&) = delete;
    ~LockFreeNodeArena() {
        for (auto& chunk : chunks_) delete[] chunk.load();
    }

    // A node never handed out before (Next empty, Item the default value);
    // null once the arena holds kCapacity nodes.
    Node* Allocate() {
        const std::uint64_t slot = count_.fetch_add(1);
        if (slot >= kCapacity) return nullptr;
        int chunk;
        std::uint64_t offset;
        Locate(slot, chunk, offset);
        Node* nodes = chunks_[chunk].load(std::memory_order_acquire);
        if (!nodes) nodes = MakeChunk(chunk);
        return &nodes[offset];
    }

    // The node with `id` (null for 0). `id` must come from this arena.
    Node* At(std::uint32_t id) const {
        if (id == 0) return nullptr;
        int chunk;
        std::uint64_t offset;
        Locate(std::uint64_t{id} - 1, chunk, offset);
        Node* nodes = chunks_[chunk].load(std::memory_order_acquire);
        return nodes ? &nodes[offset] : nullptr;
    }

    // Whether `node` is one of this arena's nodes.
    bool Owns(const Node* node) const { return node && node->Id() != 0 && At(node->Id()) == node; }

    // Nodes handed out so far.
    std::size_t Count() const {
        const std::uint64_t n = count_.load();
        return static_cast<std::size_t>(n < kCapacity ? n : kCapacity);
    }

private:
    // Chunk k holds kFirstChunkNodes << k nodes and starts at slot
    // kFirstChunkNodes * (2^k - 1).
    static void Locate(std::uint64_t slot, int& chunk, std::uint64_t& offset) {
        chunk = std::bit_width(slot / kFirstChunkNodes + 1) - 1;
        offset = slot - kFirstChunkNodes * ((std::uint64_t{1} << chunk) - 1);
    }

    Node* MakeChunk(int chunk) {
        const std::uint64_t size = kFirstChunkNodes << chunk;
        const std::uint64_t first = kFirstChunkNodes * ((std::uint64_t{1} << chunk) - 1);
        Node* fresh = new Node[size];
        for (std::uint64_t i = 0; i < size; ++i) fresh[i].id_ = static_cast<std::uint32_t>(first + i + 1);
        Node* expected = nullptr;
        if (chunks_[chunk].compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) return fresh;
        delete[] fresh;  // another thread made it first
        return expected;
    }

    std::atomic<Node*> chunks_[kChunkCount] = {};
    std::atomic<std::uint64_t> count_{0};
};

}  // namespace Zu::Vantor
