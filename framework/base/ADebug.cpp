/*
 * Holds the parts of the logging facade that need no templates: the shared helper, the thread test
 * that guards it, and the formatting of file reports. ProcessExceptionReport completes the stack
 * trace and hands the text to WriteToFile, which returns at once while logWriter is null.
 */
#include "framework/base/ADebug.h"

#include "engine/os/DateTime.h"
#include "engine/core/Format.h"
#include "framework/base/DebugToScreen.h"
#include "framework/base/LogWriter.h"

void ADebug::Assert(bool /*cond*/, std::string_view /*message*/) {}

bool ADebug::OnLimitThread() {
    const int limit = DebugUtils::DebugHelper::LimitTreadId();
    // A limit of 0 means none is set, so every thread passes; with limit 7, a call on thread 9
    // gives false.
    return limit == 0 || limit == DebugUtils::DebugHelper::CurrentThreadId();
}

DebugUtils::DebugHelper& ADebug::SharedHelper() {
    static DebugUtils::DebugHelper helper;
    return helper;
}

DebugUtils::DebugHelper ADebug::DebugCreater(std::string_view tag) { return DebugUtils::DebugHelper(tag); }

void ADebug::LogOnScreen(std::string_view message) {
    if (!message.empty()) DebugUtils::DebugToScreen::PostException(message);
}

void ADebug::ProcessExceptionReport(std::string_view message, std::string_view stackTrace, Kiva::LogType type) {
    std::string trace = stackTrace.empty() ? Kiva::Log::CaptureStackTrace() : std::string(stackTrace);
    WriteToFile(Kiva::FormatIndexed("{0}:'\n'{1}", message, trace), type);
}

void ADebug::WriteToFile(std::string_view message, Kiva::LogType logType) {
    if (!logWriter) return;
    const std::string now = Kiva::DateTime::Now().ToString("yyyy-MM-dd HH:mm:ss,fff");
    // Placeholders go by argument index: {2}, the level name, is printed before {1}, the message.
    logWriter->WriteLog(Kiva::FormatIndexed("[{0}] {2}:'\n'{1}", now, message, Kiva::LogTypeName(logType)));
}
