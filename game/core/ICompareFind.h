#pragma once
// ICompareFind: what HydraHeap orders and searches by.
#include <string>

namespace Tavo::Game {

class ICompareFind {
public:
    virtual ~ICompareFind() = default;
    // Positive when this element has priority over `other`, 0 on a tie.
    virtual int CompareTo(const ICompareFind& other) const = 0;
    // True when `other` is the same element.
    virtual bool FindTo(const ICompareFind& other) const = 0;
    // Text of the element for HydraHeap::print.
    virtual std::string ToString() const { return "ICompareFind"; }
};

}  // namespace Tavo::Game
