#pragma once
// StringUtil: text comparisons.
#include <string_view>

namespace Zu::Vantor {

class StringUtil {
public:
    // The ordinal (byte by byte, which for UTF-8 is code-point order)
    // comparison of `b` with `a`: -1, 0 or 1. Sorting with it orders texts
    // descending. Any thread.
    static int CompareOrdinalReverse(std::string_view a, std::string_view b);
};

}  // namespace Zu::Vantor
