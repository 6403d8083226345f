#pragma once
// The engine log: five line types, an optional context object, a stack trace
// for errors and exceptions, console output and an event that reports every
// line on the thread that logged it.
//
// Thread safety: every function may be called from any thread. Listeners run
// on the logging thread, synchronously, before Write returns; a listener must
// not log itself (the call is dropped to avoid unbounded recursion).
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace Kiva {

class Object;

// Numbered in the order the run log file's filters compare them.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

using LogListener = std::function<void(std::string_view message, std::string_view stackTrace, LogType type)>;
using LogListenerId = std::uint64_t;

class Log {
public:
    static void Write(LogType type, std::string_view message, const Object* context = nullptr);

    static void Info(std::string_view message, const Object* context = nullptr) { Write(LogType::Log, message, context); }
    static void Warning(std::string_view message, const Object* context = nullptr) { Write(LogType::Warning, message, context); }
    static void Error(std::string_view message, const Object* context = nullptr) { Write(LogType::Error, message, context); }
    static void Assert(std::string_view message, const Object* context = nullptr) { Write(LogType::Assert, message, context); }
    // Logs at exception level: "<what>" with the current stack trace.
    static void Exception(const std::exception& e, const Object* context = nullptr);
    static void Exception(std::string_view message, const Object* context = nullptr) { Write(LogType::Exception, message, context); }

    // Listeners are called for every line, in the order added. Returns an id for
    // RemoveListener (0 for an empty listener, which is not added). A line being
    // dispatched on another thread may still reach a listener after
    // RemoveListener returns, so a listener should own (share) what it touches.
    static LogListenerId AddListener(LogListener listener);
    static void RemoveListener(LogListenerId id);

    // Console output (stdout for log lines, stderr for the rest); on by default.
    static void SetConsoleEnabled(bool enabled);
    static bool IsConsoleEnabled();

    // A readable stack trace of the calling thread, innermost frame first,
    // skipping `skip` frames above the caller.
    static std::string CaptureStackTrace(int skip = 0);

    // Names the context object of a line on the console ("[e] message (name)").
    // The scene core installs this so the log needs no knowledge of Object;
    // without a resolver, or when it returns empty text, no name is printed.
    // Set once at start-up, before other threads log; null removes it.
    using ContextNameResolver = std::string (*)(const Object* context);
    static void SetContextNameResolver(ContextNameResolver resolver);
};

}  // namespace Kiva
