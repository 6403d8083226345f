#pragma once
// LogWriter: a daily log file, "<persistent data folder>/log/log_<yyyyMMdd>.txt",
// opened for appending (UTF-8, no byte-order mark) with a start line. Nothing
// in the game creates one.
//
// Ownership and threads: WriteLog hands the line to a thread-pool worker (at
// once on iOS); writes and Release are serialised on one lock shared by all
// writers, so they may come from any thread, and a write that runs after
// Release (or after the writer is gone) is skipped. Failures go to the
// engine's error log; nothing is thrown to callers.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace DebugUtils {

class LogWriter {
public:
    static constexpr const char* kLogFileName = "log_{0}.txt";
    static constexpr const char* kLogFolder = "/log/";
    static constexpr const char* kStartLine =
        "--------------------------------- start game : {0} ---------------------------------";
    static constexpr const char* kIosPlatform = "iOS";

    LogWriter();
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    void WriteLog(std::string_view msg);
    // Closes the file; later writes are skipped.
    void Release();

    const std::string& LogPath() const { return logPath; }
    const std::string& LogFilePath() const { return logFilePath; }

private:
    struct Sink;

    std::shared_ptr<Sink> sink_;  // the open file; shared with queued writes
    std::string logFileName = kLogFileName;
    std::string logPath;
    std::string logFilePath;
    std::function<void(const std::string&)> logWriter;  // the write action
    bool writeInline_ = false;                          // iOS: write on the caller's thread

    static std::mutex& locker();
};

}  // namespace DebugUtils
