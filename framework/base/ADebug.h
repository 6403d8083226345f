#pragma once
// ADebug: the static logging facade of the asset helpers and the game. All
// calls share one DebugHelper, made on first use; its tag is sticky: it stays
// set until a call with a different tag.
//
//   ADebug::LogE("AAS", "No file suffix: {0}", path);
//   // error line: "AAS: [3.20]No file suffix: ui/main"
//
// Log and LogW print only in LogicDebug builds. The file writer is never
// assigned, so WriteToFile and ProcessExceptionReport write nothing.
//
// Threads: LogE prints only on the thread that first used DebugHelper (the
// main thread); a call from another thread is dropped and leaves the shared
// helper untouched.
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "framework/base/DebugHelper.h"

namespace DebugUtils {
class LogWriter;
}

class ADebug {
public:
    template <class... Args>
    static void LogE(std::string_view tag, std::string_view message, const Args&... args) {
        if (!OnLimitThread()) return;
        SharedHelper().Tag(tag).LogE(message, args...);
    }
    template <class... Args>
    static void Log(std::string_view tag, std::string_view message, const Args&... args) {
        if constexpr (DebugUtils::kLogicDebug) {
            if (!OnLimitThread()) return;
            SharedHelper().Tag(tag).Log(message, args...);
        }
    }
    template <class... Args>
    static void LogW(std::string_view tag, std::string_view message, const Args&... args) {
        if constexpr (DebugUtils::kLogicDebug) {
            if (!OnLimitThread()) return;
            SharedHelper().Tag(tag).LogW(message, args...);
        }
    }
    // Does nothing: its check is compiled out of the game's build.
    static void Assert(bool cond, std::string_view message = "");

    // A new helper with that tag.
    static DebugUtils::DebugHelper DebugCreater(std::string_view tag);
    // Posts a non-empty message to the on-screen list.
    static void LogOnScreen(std::string_view message);
    // "{0}:'\n'{1}" of message and stack trace (the current one when empty), to WriteToFile.
    static void ProcessExceptionReport(std::string_view message, std::string_view stackTrace, Kiva::LogType type);
    // "[<local time yyyy-MM-dd HH:mm:ss,fff>] <level name>:'\n'<message>" to the file writer, when there is one.
    static void WriteToFile(std::string_view message, Kiva::LogType logType);
    static void Init() {}
    static void Release() {}

private:
    static bool OnLimitThread();
    static DebugUtils::DebugHelper& SharedHelper();
    static inline DebugUtils::LogWriter* logWriter = nullptr;  // never assigned
};
