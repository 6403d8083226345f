#pragma once
// NodeLink: a link between lock-free list nodes, packed in one 64-bit word:
// the node's id in its arena (0: no node) and a version tag.
//
// Every change of a link raises its tag, so a compare-and-swap whose expected
// value was read before the node was recycled fails even when the very same
// node has been linked there again (the ABA case). The 32-bit tag would have
// to wrap around completely between a thread's read and its compare-and-swap
// for a stale compare to succeed.
#include <atomic>
#include <cstdint>

#include "framework/base/SyncMethods.h"

namespace Zu::Vantor {

struct NodeLink {
    std::uint64_t bits = 0;

    static constexpr NodeLink Make(std::uint32_t node, std::uint32_t tag) {
        return NodeLink{(static_cast<std::uint64_t>(tag) << 32) | node};
    }
    constexpr std::uint32_t Node() const { return static_cast<std::uint32_t>(bits); }
    constexpr std::uint32_t Tag() const { return static_cast<std::uint32_t>(bits >> 32); }
    constexpr bool IsNull() const { return Node() == 0; }
    // The value that replaces this one when the link is set to `node`.
    constexpr NodeLink Next(std::uint32_t node) const { return Make(node, Tag() + 1); }

    friend constexpr bool operator==(NodeLink a, NodeLink b) { return a.bits == b.bits; }
};

// A NodeLink shared between threads. Any thread.
class AtomicNodeLink {
public:
    AtomicNodeLink() = default;
    AtomicNodeLink(const AtomicNodeLink&) = delete;
    AtomicNodeLink& operator=(const AtomicNodeLink&) = delete;

    NodeLink Load() const { return NodeLink{word_.load(std::memory_order_seq_cst)}; }

    // Points the link at `node` when it still holds `expected` (node and tag).
    bool CompareAndSwap(NodeLink expected, std::uint32_t node) {
        return SyncMethods::CAS(word_, expected.bits, expected.Next(node).bits);
    }

    // Points the link at `node` whatever it holds, still raising the tag, so
    // that a compare-and-swap prepared against the old value fails.
    void Store(std::uint32_t node) {
        NodeLink current = Load();
        while (!CompareAndSwap(current, node)) current = Load();
    }

private:
    std::atomic<std::uint64_t> word_{0};
};

}  // namespace Zu::Vantor
