#pragma once
// EventArgs_TObject<T>: event arguments carrying one typed value in `arg`.
// A sender may reuse one argument object for several raises: a handler that
// keeps the value copies `arg` (or keeps a ShallowClone) during the call.
#include <memory>

#include "framework/base/EventArgs.h"
#include "framework/base/IShallowCloneable.h"

namespace Zu::Vantor {

template <class T>
class EventArgs_TObject : public EventArgs, public IShallowCloneable {
public:
    EventArgs_TObject() = default;
    explicit EventArgs_TObject(T value) : arg(std::move(value)) {}

    std::unique_ptr<IShallowCloneable> ShallowClone() const override {
        return std::make_unique<EventArgs_TObject>(*this);
    }

    T arg{};
};

}  // namespace Zu::Vantor
