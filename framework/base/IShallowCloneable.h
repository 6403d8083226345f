#pragma once
// IShallowCloneable: objects that can make a member-wise copy of themselves.
#include <memory>

namespace Zu::Vantor {

class IShallowCloneable {
public:
    virtual ~IShallowCloneable() = default;
    // A new member-wise copy, owned by the caller.
    virtual std::unique_ptr<IShallowCloneable> ShallowClone() const = 0;

protected:
    IShallowCloneable() = default;
    IShallowCloneable(const IShallowCloneable&) = default;
    IShallowCloneable& operator=(const IShallowCloneable&) = default;
};

}  // namespace Zu::Vantor
