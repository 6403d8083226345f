#pragma once
// EnumPriority: the three stock priorities; `count` is their number.
namespace Zu::Vantor {

enum class EnumPriority : int { high = 0, medium = 1, low = 2, count = 3 };

}  // namespace Zu::Vantor
