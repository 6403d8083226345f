#pragma once
// HydraHeap<T>: a binary priority heap over shared elements of an
// ICompareFind type. Element 0 has priority over all others; the children of
// position p are at 2p+1 and 2p+2.
//
// Moving up stops on a tie; moving down picks the right child only when the
// left one's CompareTo of the right is below 0 (ties pick the left) and stops
// when the chosen child's CompareTo of the element is 0 or below. delete()
// takes out the first element in list order whose FindTo matches and rebuilds
// the order from the last parent down to the root.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/ICompareFind.h"

namespace Tavo::Game {

template <class T>
class HydraHeap {
    static_assert(std::is_base_of_v<ICompareFind, T>, "HydraHeap elements are ICompareFind");

public:
    using Ptr = std::shared_ptr<T>;

    HydraHeap() = default;
    explicit HydraHeap(std::vector<Ptr> items) : _dataArray(std::move(items)) { Rebuild(); }
    virtual ~HydraHeap() = default;

    void push(Ptr item) {
        _dataArray.push_back(std::move(item));
        MoveUp(_dataArray.size() - 1);
    }

    void pop() {
        if (_dataArray.empty()) return;
        std::swap(_dataArray.front(), _dataArray.back());
        _dataArray.pop_back();
        if (!_dataArray.empty()) MoveDown(0);
    }

    bool erase(const T& item) {  // the heap's delete (a reserved word here)
        for (std::size_t i = 0; i < _dataArray.size(); ++i) {
            if (!_dataArray[i]->FindTo(item)) continue;
            std::swap(_dataArray[i], _dataArray.back());
            _dataArray.pop_back();
            if (!_dataArray.empty()) Rebuild();
            return true;
        }
        return false;
    }

    Ptr getTop() const { return _dataArray.empty() ? nullptr : _dataArray.front(); }
    bool isEmpty() const { return _dataArray.empty(); }
    std::size_t size() const { return _dataArray.size(); }
    const std::vector<Ptr>& items() const { return _dataArray; }
    void clear() { _dataArray.clear(); }

    virtual void print() const {
        Kiva::Log::Info("Data-------------Heap data-------------");
        for (std::size_t i = 0; i < _dataArray.size(); ++i)
            Kiva::Log::Info("Data " + std::to_string(i) + ":" + _dataArray[i]->ToString());
        Kiva::Log::Info("Data-------------Heap data-------------");
    }

private:
    void MoveUp(std::size_t pos) {
        while (pos > 0) {
            const std::size_t parent = (pos - 1) / 2;
            if (_dataArray[parent]->CompareTo(*_dataArray[pos]) >= 0) break;
            std::swap(_dataArray[parent], _dataArray[pos]);
            pos = parent;
        }
    }

    void MoveDown(std::size_t pos) {
        const std::size_t n = _dataArray.size();
        for (;;) {
            const std::size_t left = 2 * pos + 1;
            if (left >= n) return;
            std::size_t child = left;
            const std::size_t right = left + 1;
            if (right < n && _dataArray[left]->CompareTo(*_dataArray[right]) < 0) child = right;
            if (_dataArray[child]->CompareTo(*_dataArray[pos]) <= 0) return;
            std::swap(_dataArray[child], _dataArray[pos]);
            pos = child;
        }
    }

    void Rebuild() {
        if (_dataArray.size() < 2) return;
        for (std::size_t p = _dataArray.size() / 2; p-- > 0;) MoveDown(p);
    }

    std::vector<Ptr> _dataArray;
};

}  // namespace Tavo::Game
