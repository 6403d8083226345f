#pragma once
// NotSupportedException: thrown by an operation a type declares but can never
// carry out (a broken caller invariant, not a run-time failure).
#include <stdexcept>
#include <string>

namespace Zu::Vantor {

class NotSupportedException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace Zu::Vantor
