#pragma once
// EnumPriorityConverter: levels for EnumPriority, the value's own number
// (high 0, medium 1, low 2).
#include "framework/base/EnumPriority.h"
#include "framework/base/IPriorityConverter.h"

namespace Zu::Vantor {

class EnumPriorityConverter final : public IPriorityConverter<EnumPriority> {
public:
    int Convert(EnumPriority priority) const override { return static_cast<int>(priority); }
    int PriorityCount() const override { return static_cast<int>(EnumPriority::count); }
};

}  // namespace Zu::Vantor
