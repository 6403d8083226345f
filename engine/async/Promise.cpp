#include "engine/async/Promise.h"

#include "engine/core/Log.h"

namespace Kiva {

std::string ErrorMessage(const std::exception_ptr& error) {
    // Rethrowing a null exception_ptr is undefined, hence the early return.
    if (!error) return "no error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

namespace detail {

// `error` must not be null; TryReject ensures this through NonNullError.
void ReportUnhandledRejection(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Exception(std::string_view("unhandled promise rejection with an unknown error"));
    }
}

void ReportSecondSettle(bool resolving, bool wasResolved) {
    const char* attempt = resolving ? "resolve" : "reject";
    const char* state = wasResolved ? "resolved" : "rejected";
    Log::Error(std::string("Promise: cannot ") + attempt + " a promise that is already " + state);
}

std::exception_ptr NonNullError(std::exception_ptr error) {
    if (error) return error;
    return std::make_exception_ptr(PromiseError("promise rejected without an error"));
}

}  // namespace detail
}  // namespace Kiva
