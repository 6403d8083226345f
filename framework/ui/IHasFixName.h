#pragma once
// IHasFixName: a node of the window tree that answers to a fixed name (a
// layer's object name, a window's asset key).
#include <string>

namespace Zu::Vantor::Quib {

class IHasFixName {
public:
    virtual ~IHasFixName() = default;
    virtual std::string GetFixName() const = 0;

protected:
    IHasFixName() = default;
    IHasFixName(const IHasFixName&) = default;
    IHasFixName& operator=(const IHasFixName&) = default;
};

}  // namespace Zu::Vantor::Quib
