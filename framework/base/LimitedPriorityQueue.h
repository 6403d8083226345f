#pragma once
// LimitedPriorityQueue<T, P>: one LockFreeQueue per priority level; a lower
// level is always served first, items of one level in append order. It has
// no size limit ("limited" refers to the fixed set of levels). Any number of
// threads may append and take at once. T: see SingleLinkNode.
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "framework/base/IPriorityConverter.h"
#include "framework/base/LockFreeQueue.h"

namespace Zu::Vantor {

template <class T, class P>
class LimitedPriorityQueue {
public:
    // Makes one queue per level of `converter`. A missing converter, or one
    // with no levels, gives a queue that refuses every item (with an error).
    explicit LimitedPriorityQueue(std::shared_ptr<const IPriorityConverter<P>> converter)
        : converter(std::move(converter)) {
        const int count = this->converter ? this->converter->PriorityCount() : 0;
        if (count <= 0) {
            Kiva::Log::Error("LimitedPriorityQueue: the priority converter has no levels");
            return;
        }
        levels_ = count;
        queueList = std::make_unique<LockFreeQueue<T>[]>(static_cast<std::size_t>(count));
    }

    // Appends `item` at the level of `priority`; a level outside
    // 0 .. PriorityCount - 1 is refused with an error.
    void Enqueue(T item, P priority) {
        if (!queueList) {
            Kiva::Log::Error("LimitedPriorityQueue: no levels to queue on");
            return;
        }
        const int level = converter->Convert(priority);
        if (level < 0 || level >= levels_) {
            Kiva::Log::Error("LimitedPriorityQueue: priority level " + std::to_string(level) + " is outside 0.." +
                             std::to_string(levels_ - 1));
            return;
        }
        queueList[level].Enqueue(item);
    }

    // The first item of the lowest non-empty level; false with the default
    // value when every level is empty.
    bool Dequeue(T& item) {
        for (int level = 0; level < levels_; ++level)
            if (queueList[level].Dequeue(item)) return true;
        item = T{};
        return false;
    }

    T Dequeue() {
        T item{};
        Dequeue(item);
        return item;
    }

private:
    std::shared_ptr<const IPriorityConverter<P>> converter;
    std::unique_ptr<LockFreeQueue<T>[]> queueList;
    int levels_ = 0;
};

}  // namespace Zu::Vantor
