#pragma once
// EventArgs: the common base of event-argument objects passed to handlers of
// the (sender, arguments) shape.
namespace Zu::Vantor {

class EventArgs {
public:
    virtual ~EventArgs() = default;

protected:
    EventArgs() = default;
    EventArgs(const EventArgs&) = default;
    EventArgs& operator=(const EventArgs&) = default;
};

}  // namespace Zu::Vantor
