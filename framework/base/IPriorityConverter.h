#pragma once
// IPriorityConverter<P>: maps a priority value to a queue level of a
// LimitedPriorityQueue. Level 0 is served first. Implementations are
// immutable, so any thread may call them.
namespace Zu::Vantor {

template <class P>
class IPriorityConverter {
public:
    virtual ~IPriorityConverter() = default;
    // The level of `priority`, in 0 .. PriorityCount() - 1.
    virtual int Convert(P priority) const = 0;
    // How many levels there are.
    virtual int PriorityCount() const = 0;
};

}  // namespace Zu::Vantor
