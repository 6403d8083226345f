/*
 * Appends text lines to a file whose dated name is fixed at construction. WriteLog passes each
 * line to the logWriter action, directly or on a pool worker; the action takes the shared lock,
 * checks that the stream is open, then writes and flushes. The action holds its own reference to
 * the Sink, so a queued line can outlive the writer. The destructor goes through Release, which
 * closes the stream under the same lock.
 */
#include "framework/base/LogWriter.h"

#include <fstream>
#include <stdexcept>

#include "engine/os/Application.h"
#include "engine/os/DateTime.h"
#include "engine/os/FileSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/os/ThreadPool.h"

namespace DebugUtils {

struct LogWriter::Sink {
    std::ofstream stream;  // guarded by locker()
};

std::mutex& LogWriter::locker() {
    static std::mutex* m = new std::mutex();  // writes may run during static destruction
    return *m;
}

LogWriter::LogWriter() : sink_(std::make_shared<Sink>()) {
    writeInline_ = Kiva::Application::platform() == kIosPlatform;
    const std::string dataDir = Kiva::Application::persistentDataPath().string();
    logPath = dataDir + kLogFolder;
    logFilePath = logPath + Kiva::FormatIndexed(logFileName, Kiva::DateTime::Now().ToString("yyyyMMdd"));

    std::shared_ptr<Sink> sink = sink_;
    logWriter = [sink](const std::string& line) {
        std::lock_guard lock(locker());
        if (!sink->stream.is_open()) return;
        try {
            sink->stream << line << '\n';
            sink->stream.flush();
        } catch (const std::exception& e) {
            // Without this reset the error state would stay set and every later line would fail
            // too.
            sink->stream.clear();
            Kiva::Log::Error(e.what());
        }
    };

    std::string status = "success";
    try {
        std::string error;
        if (!Kiva::FileSystem::CreateDirectory(logPath, &error)) throw std::runtime_error(error);
        // This lock must end with the try block, because the start line below takes the same
        // non-recursive mutex.
        std::lock_guard lock(locker());
        sink_->stream.open(logFilePath, std::ios::out | std::ios::app | std::ios::binary);
        if (!sink_->stream.is_open()) throw std::ios_base::failure("cannot open " + logFilePath);
        // Set only after the open check; from here a failed write throws into the action's
        // handler.
        sink_->stream.exceptions(std::ios::badbit | std::ios::failbit);
    } catch (const std::exception& e) {
        status = e.what();
        Kiva::Log::Error(status + ", data dir:" + dataDir + ", log path:" + logPath);
    }
    logWriter(Kiva::FormatIndexed(kStartLine, status));
}

LogWriter::~LogWriter() { Release(); }

void LogWriter::WriteLog(std::string_view msg) {
    if (!logWriter) return;
    std::string line(msg);
    if (writeInline_) {
        logWriter(line);
        return;
    }
    // The task captures copies, never `this`, which may be gone when it runs.
    auto write = logWriter;
    if (!Kiva::ThreadPool::Shared().QueueWorkItem([write, line = std::move(line)] { write(line); }))
        Kiva::Log::Error("LogWriter: no pool thread for a log line");
}

void LogWriter::Release() {
    std::lock_guard lock(locker());
    if (!sink_->stream.is_open()) return;
    try {
        sink_->stream.close();
    } catch (...) {
        sink_->stream.clear();
    }
}

}  // namespace DebugUtils
