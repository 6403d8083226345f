/*
 * Passes an exception caught during event dispatch to the log, with fixed text when no
 * std::exception is available.
 */
#include "engine/core/Delegate.h"

#include <string_view>

#include "engine/core/Log.h"

namespace Kiva::detail {

void ReportHandlerException(const std::exception* e) {
    if (e)
        Log::Exception(*e);
    else
        Log::Exception(std::string_view("unknown exception in event handler"));
}

}  // namespace Kiva::detail
