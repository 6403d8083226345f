#pragma once
// EventArgs_object: event arguments carrying one value of any type in `arg`.
#include <any>
#include <memory>

#include "framework/base/EventArgs.h"
#include "framework/base/IShallowCloneable.h"

namespace Zu::Vantor {

class EventArgs_object : public EventArgs, public IShallowCloneable {
public:
    EventArgs_object() = default;
    explicit EventArgs_object(std::any value) : arg(std::move(value)) {}

    std::unique_ptr<IShallowCloneable> ShallowClone() const override {
        return std::make_unique<EventArgs_object>(*this);
    }

    std::any arg;
};

}  // namespace Zu::Vantor
