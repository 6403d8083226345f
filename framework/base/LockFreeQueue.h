#pragma once
// LockFreeQueue<T>: a first-in first-out queue that any number of threads may
// append to and take from at the same time, without locks.
//
// A linked list behind a dummy node: the oldest item sits in the node after
// `head`; `tail` is the last node, or the one before it while an append is
// half done (any thread that sees this finishes it). Nodes leave the list
// only into the queue's own `trash` pool and come back from there, and every
// link carries a version tag, so a recycled node never makes a stale
// compare-and-swap succeed.
//
// Items come out in the order in which their appends were linked in; the
// items of one producer thread keep that thread's order. T: see SingleLinkNode.
#include <cstdint>

#include "framework/base/LockFreeLinkPool.h"
#include "framework/base/NodeLink.h"

namespace Zu::Vantor {

template <class T>
class LockFreeQueue {
public:
    using Node = SingleLinkNode<T>;

    LockFreeQueue() {
        Node* dummy = trash.NewNode();
        head.Store(dummy->Id());
        tail.Store(dummy->Id());
    }
    LockFreeQueue(const LockFreeQueue&) = delete;
    LockFreeQueue& operator=(const LockFreeQueue&) = delete;

    // Appends `item`. Drops it, with an error, only when no node can be made.
    void Enqueue(T item) {
        Node* node = nullptr;
        if (trash.Pop(node)) {
            node->Next.Store(0);
        } else {
            node = trash.NewNode();
            if (!node) return;
        }
        node->Item.store(item);

        NodeLink last;
        for (;;) {
            last = tail.Load();
            Node* lastNode = trash.NodeAt(last.Node());
            const NodeLink next = lastNode->Next.Load();
            // Only a node that was the tail for the whole read may be linked
            // onto; otherwise it may already be on its way through the trash.
            if (!(tail.Load() == last)) continue;
            if (!next.IsNull()) {
                tail.CompareAndSwap(last, next.Node());  // help the half-done append
                continue;
            }
            if (lastNode->Next.CompareAndSwap(next, node->Id())) break;
        }
        // Swing the tail; when this fails another thread has moved it on.
        tail.CompareAndSwap(last, node->Id());
    }

    // Takes the oldest item; false with the default value when empty.
    bool Dequeue(T& item) {
        item = T{};
        for (;;) {
            const NodeLink first = head.Load();
            const NodeLink last = tail.Load();
            Node* dummy = trash.NodeAt(first.Node());
            const NodeLink next = dummy->Next.Load();
            if (!(head.Load() == first)) continue;  // the dummy changed while we read it
            if (first.Node() == last.Node()) {
                if (next.IsNull()) return false;     // empty
                tail.CompareAndSwap(last, next.Node());  // the tail lags behind: help it
                continue;
            }
            if (next.IsNull()) continue;  // cannot hold while head stays put; re-read
            // Read before the swap: once head moves on, the node may be
            // recycled by others. A stale read fails the swap below.
            const T value = trash.NodeAt(next.Node())->Item.load();
            if (head.CompareAndSwap(first, next.Node())) {
                item = value;
                trash.Push(dummy);  // the old dummy becomes a spare
                return true;
            }
        }
    }

    // The oldest item, or the default value when the queue is empty.
    T Dequeue() {
        T item{};
        Dequeue(item);
        return item;
    }

    // The spare-node pool, which also owns every node of the queue.
    const LockFreeLinkPool<T>& Trash() const { return trash; }

private:
    alignas(64) AtomicNodeLink head;
    alignas(64) AtomicNodeLink tail;
    alignas(64) LockFreeLinkPool<T> trash;
};

}  // namespace Zu::Vantor
