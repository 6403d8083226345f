#include "framework/base/StringUtil.h"

namespace Zu::Vantor {

int StringUtil::CompareOrdinalReverse(std::string_view a, std::string_view b) {
    const int c = b.compare(a);  // char_traits<char> compares as unsigned char
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace Zu::Vantor
