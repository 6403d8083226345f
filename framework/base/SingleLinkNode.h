#pragma once
// SingleLinkNode<T>: a node of the lock-free lists. Nodes live in the arena
// of the LockFreeLinkPool that made them and are addressed by their id; they
// are never freed while that pool exists.
//
// `Item` is read by threads racing for the node, so it is atomic: T must be
// a small trivially copyable type whose atomic form needs no lock (a pointer,
// an integer, an enumeration, a handle). Larger values go in as pointers or
// indices owned by the caller.
#include <atomic>
#include <cstdint>
#include <type_traits>

#include "framework/base/NodeLink.h"

namespace Zu::Vantor {

template <class T>
class LockFreeNodeArena;

template <class T>
class SingleLinkNode {
    static_assert(std::is_trivially_copyable_v<T> && std::atomic<T>::is_always_lock_free,
                  "lock-free list items must be small trivially copyable values (pointers, integers, handles)");

public:
    SingleLinkNode() = default;
    SingleLinkNode(const SingleLinkNode&) = delete;
    SingleLinkNode& operator=(const SingleLinkNode&) = delete;

    AtomicNodeLink Next;
    std::atomic<T> Item{T{}};

    // The node's id in its arena; 0 for a node outside any arena (a dummy head).
    std::uint32_t Id() const { return id_; }

private:
    friend class LockFreeNodeArena<T>;
    std::uint32_t id_ = 0;
};

}  // namespace Zu::Vantor
