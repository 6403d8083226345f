#pragma once
// LockFreeLinkPool<T>: a lock-free stack of spare list nodes, and the owner
// of every node it hands out. A LockFreeQueue or LockFreeStack takes its
// nodes from its own pool and gives them back there, so it stops making
// nodes once it has reached its largest size. Nodes are freed only with the
// pool.
//
// Any thread may Push and Pop at the same time; nothing blocks.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "framework/base/LockFreeNodeArena.h"
#include "framework/base/SingleLinkNode.h"

namespace Zu::Vantor {

template <class T>
class LockFreeLinkPool {
public:
    using Node = SingleLinkNode<T>;

    LockFreeLinkPool() = default;
    LockFreeLinkPool(const LockFreeLinkPool&) = delete;
    LockFreeLinkPool& operator=(const LockFreeLinkPool&) = delete;

    // Keeps `newNode` as a spare, its Item emptied so that it holds no value.
    // The node must have been made by this pool (NewNode); any other node is
    // refused with an error.
    void Push(Node* newNode) {
        if (!arena_.Owns(newNode)) {
            Kiva::Log::Error("LockFreeLinkPool: refused a node that this pool did not make");
            return;
        }
        newNode->Item.store(T{});
        for (;;) {
            const NodeLink first = head.Next.Load();
            newNode->Next.Store(first.Node());
            if (head.Next.CompareAndSwap(first, newNode->Id())) return;
        }
    }

    // Takes the most recently pushed spare; false with a null `node` when
    // there is none.
    bool Pop(Node*& node) {
        for (;;) {
            const NodeLink first = head.Next.Load();
            if (first.IsNull()) {
                node = nullptr;
                return false;
            }
            Node* spare = arena_.At(first.Node());
            const NodeLink next = spare->Next.Load();
            if (head.Next.CompareAndSwap(first, next.Node())) {
                node = spare;
                return true;
            }
        }
    }

    // A node that was never used (empty Next and Item), owned by this pool;
    // null, with an error, when the pool cannot make more.
    Node* NewNode() {
        Node* node = arena_.Allocate();
        if (!node) Kiva::Log::Error("LockFreeLinkPool: no more nodes can be made");
        return node;
    }

    // The node with `id` among those this pool made (null for 0).
    Node* NodeAt(std::uint32_t id) const { return arena_.At(id); }

    // How many nodes this pool has made, spare or in use.
    std::size_t CreatedCount() const { return arena_.Count(); }

private:
    // The dummy node: the spares hang from head.Next, the most recent first.
    // It is never handed out.
    Node head;
    LockFreeNodeArena<T> arena_;
};

}  // namespace Zu::Vantor
