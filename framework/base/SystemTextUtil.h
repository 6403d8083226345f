#pragma once
// SystemTextUtil: shared text encodings.
#include "engine/text/Utf8Encoding.h"

namespace Zu::Vantor {

class SystemTextUtil {
public:
    // UTF-8 without a byte-order mark; invalid input is replaced, not rejected.
    static constexpr Kiva::Utf8Encoding No_Bom_UTF8Encoding{false};
};

}  // namespace Zu::Vantor
