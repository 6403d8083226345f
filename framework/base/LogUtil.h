#pragma once
// LogUtil: the run log file's set-up and a few thin logging wrappers.
//
// The run log file: InstallStartHook registers StartRunLogFile to run before
// the first scene loads. It prunes "gamelogs" under the persistent data
// folder to the 20 newest "*.log" files, opens
// "gamelogs/game_<yyyy_MM_dd_HH_mm_ss>.log" there and starts a
// LogFileHandler listening to the engine log, so every line of the run lands
// in the file. Shutdown writes what is queued, ends the writer and closes
// the file (application quit, tests).
//
// Set-up, Shutdown and the handler accessor are main-thread calls; the
// wrappers may be used from any thread.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace Zu::Vantor {

class LogFileHandler;

// Arguments of the format forms of the LogUtil wrappers: at least one, and not
// a lone context object (that is the message-and-context form).
template <class... Args>
concept LogFormatArgs =
    sizeof...(Args) > 0 && !(sizeof...(Args) == 1 && (std::is_convertible_v<const Args&, const Kiva::Object*> && ...));

class LogUtil {
public:
    // Time format of every line of the run log file.
    static constexpr std::string_view DateFormat = "yyyy-MM-dd HH:mm:ss.fff";
    // Run log files kept when a run starts (the new one comes on top).
    static constexpr int kKeptLogFiles = 20;
    static constexpr std::string_view kLogFolder = "gamelogs";
    static constexpr std::string_view kLogFilePattern = "*.log";
    static constexpr std::string_view kLogFilePath = "gamelogs/game_{0}.log";
    static constexpr std::string_view kLogFileTimeFormat = "yyyy_MM_dd_HH_mm_ss";
    // How long Shutdown waits for the writer to empty its queue.
    static constexpr std::chrono::milliseconds kShutdownTimeout{10'000};

    // The engine's line writer, as the start hook found it.
    using KivaLogger = void (*)(Kiva::LogType, std::string_view, const Kiva::Object*);

    // Registers StartRunLogFile as a BeforeFirstSceneLoad start hook.
    static void InstallStartHook();
    // The start hook: prepares the folder, creates the run's file and starts
    // its handler. Any failure is logged and leaves the run without a log
    // file. Does nothing while a run log file is open.
    static void StartRunLogFile();
    // Writes every queued line, ends the writer and closes the file; the next
    // StartRunLogFile opens a new one. Does nothing without a log file.
    static void Shutdown(std::chrono::milliseconds timeout = kShutdownTimeout);

    // Makes LogFileRoot()/folderName, or when it exists deletes its oldest
    // files matching `filePattern` (by descending ordinal order of the full
    // paths) so that `delete_threshold` remain; a threshold <= 0 deletes
    // nothing. Each deletion is logged first ("Delete Old LogFile:{0}").
    // False, with an error logged, when the folder cannot be made, read or
    // pruned.
    static bool PrepareLogFolder(int delete_threshold, std::string_view folderName, std::string_view filePattern);

    // The engine's persistent data folder.
    static const std::filesystem::path& LogFileRoot();
    static KivaLogger defaultKivaLogger() { return _defaultKivaLogger; }
    // The run's handler; null before the start hook or after Shutdown.
    static const std::shared_ptr<LogFileHandler>& logFileHandler() { return _logFileHandler; }

    // Wrappers over the engine log. A missing or destroyed context object is
    // left out. The format forms fill "{0}", "{1}", ... from `args`.
    static void LogInfo(std::string_view msg, const Kiva::Object* context = nullptr) {
        Write(Kiva::LogType::Log, msg, context);
    }
    static void LogWarn(std::string_view msg, const Kiva::Object* context = nullptr) {
        Write(Kiva::LogType::Warning, msg, context);
    }
    static void LogError(std::string_view msg, const Kiva::Object* context = nullptr) {
        Write(Kiva::LogType::Error, msg, context);
    }

    template <class... Args>
        requires LogFormatArgs<Args...>
    static void LogInfo(std::string_view msg, const Args&... args) {
        Write(Kiva::LogType::Log, Kiva::FormatIndexed(msg, args...), nullptr);
    }
    template <class... Args>
        requires LogFormatArgs<Args...>
    static void LogWarn(std::string_view msg, const Args&... args) {
        Write(Kiva::LogType::Warning, Kiva::FormatIndexed(msg, args...), nullptr);
    }
    template <class... Args>
        requires LogFormatArgs<Args...>
    static void LogError(std::string_view msg, const Args&... args) {
        Write(Kiva::LogType::Error, Kiva::FormatIndexed(msg, args...), nullptr);
    }

    template <class... Args>
    static void LogInfo(const Kiva::Object* context, std::string_view msg, const Args&... args) {
        Write(Kiva::LogType::Log, Kiva::FormatIndexed(msg, args...), context);
    }
    template <class... Args>
    static void LogWarn(const Kiva::Object* context, std::string_view msg, const Args&... args) {
        Write(Kiva::LogType::Warning, Kiva::FormatIndexed(msg, args...), context);
    }
    template <class... Args>
    static void LogError(const Kiva::Object* context, std::string_view msg, const Args&... args) {
        Write(Kiva::LogType::Error, Kiva::FormatIndexed(msg, args...), context);
    }

private:
    static void Write(Kiva::LogType type, std::string_view msg, const Kiva::Object* context);

    static KivaLogger _defaultKivaLogger;
    static std::shared_ptr<LogFileHandler> _logFileHandler;
};

}  // namespace Zu::Vantor
