#pragma once
// LockFreeStack<T>: a last-in first-out stack that any number of threads may
// push to and pop from at the same time, without locks. The top item sits in
// the node after the dummy `head`; popped nodes go to the stack's own
// `trash` pool and are reused by later pushes. Links carry version tags, so
// a recycled node never makes a stale compare-and-swap succeed.
// T: see SingleLinkNode.
#include "framework/base/LockFreeLinkPool.h"
#include "framework/base/NodeLink.h"

namespace Zu::Vantor {

template <class T>
class LockFreeStack {
public:
    using Node = SingleLinkNode<T>;

    LockFreeStack() = default;
    LockFreeStack(const LockFreeStack&) = delete;
    LockFreeStack& operator=(const LockFreeStack&) = delete;

    // Pushes `item`. Drops it, with an error, only when no node can be made.
    void Push(T item) {
        Node* node = nullptr;
        if (trash.Pop(node)) {
            node->Next.Store(0);
        } else {
            node = trash.NewNode();
            if (!node) return;
        }
        node->Item.store(item);
        for (;;) {
            const NodeLink top = head.Next.Load();
            node->Next.Store(top.Node());
            if (head.Next.CompareAndSwap(top, node->Id())) return;
        }
    }

    // Takes the top item; false with the default value when empty.
    bool Pop(T& item) {
        for (;;) {
            const NodeLink top = head.Next.Load();
            if (top.IsNull()) {
                item = T{};
                return false;
            }
            Node* node = trash.NodeAt(top.Node());
            const NodeLink next = node->Next.Load();
            if (head.Next.CompareAndSwap(top, next.Node())) {
                item = node->Item.load();  // the node is ours now
                trash.Push(node);
                return true;
            }
        }
    }

    // The top item, or the default value when the stack is empty.
    T Pop() {
        T item{};
        Pop(item);
        return item;
    }

    // The spare-node pool, which also owns every node of the stack.
    const LockFreeLinkPool<T>& Trash() const { return trash; }

private:
    alignas(64) Node head;  // dummy; never holds an item
    alignas(64) LockFreeLinkPool<T> trash;
};

}  // namespace Zu::Vantor
