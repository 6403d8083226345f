/*
 * Sets up a run's log file at start and finishes it at shutdown. The start hook leads to
 * StartRunLogFile, which thins out the log folder, opens a LogFileHandler and starts it listening
 * to the engine log; Shutdown drains and disposes it. The two share _logFileHandler without a
 * lock, so they must not run at the same time.
 */
#include "framework/base/LogUtil.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/os/Application.h"
#include "engine/os/DateTime.h"
#include "engine/os/FileSystem.h"
#include "engine/main/StartHooks.h"
#include "framework/base/LogFileHandler.h"

namespace Zu::Vantor {

LogUtil::KivaLogger LogUtil::_defaultKivaLogger = nullptr;
std::shared_ptr<LogFileHandler> LogUtil::_logFileHandler;

void LogUtil::InstallStartHook() {
    Kiva::StartHooks::Register(Kiva::StartHookPoint::BeforeFirstSceneLoad, &LogUtil::StartRunLogFile);
}

void LogUtil::StartRunLogFile() {
    if (_logFileHandler) return;
    _defaultKivaLogger = &Kiva::Log::Write;
    // A failed clean-up, even of one old file, means that this run gets no log file.
    if (!PrepareLogFolder(kKeptLogFiles, kLogFolder, kLogFilePattern)) return;

    const std::string name =
        Kiva::FormatIndexed(kLogFilePath, Kiva::DateTime::Now().ToString(kLogFileTimeFormat));
    const std::filesystem::path path = LogFileRoot().string() + "/" + name;
    auto handler = std::make_shared<LogFileHandler>(path, DateFormat);
    if (!handler->IsOpen()) return;  // the handler has logged why
    // Kept even if the pool then refuses the worker; Shutdown still works, as WaitForWorker
    // returns true at once for an unstarted handler.
    _logFileHandler = handler;
    handler->Start(true);
}

void LogUtil::Shutdown(std::chrono::milliseconds timeout) {
    std::shared_ptr<LogFileHandler> handler = std::move(_logFileHandler);
    _logFileHandler.reset();
    if (!handler) return;
    handler->StopWhenFinish(true);
    // The engine-log listener is already gone, so this warning does not enter the file. Dispose
    // then drops whatever is still queued.
    if (!handler->WaitForWorker(timeout)) Kiva::Log::Warning("LogUtil: the run log writer did not finish in time");
    handler->Dispose();
}

bool LogUtil::PrepareLogFolder(int delete_threshold, std::string_view folderName, std::string_view filePattern) {
    const std::filesystem::path folder = LogFileRoot().string() + "/" + std::string(folderName);
    std::string error;
    if (!Kiva::FileSystem::DirectoryExists(folder)) {
        if (Kiva::FileSystem::CreateDirectory(folder, &error)) return true;
        Kiva::Log::Error("LogUtil: cannot create the log folder " + error);
        return false;
    }
    if (delete_threshold <= 0) return true;

    std::vector<Kiva::FileEntry> files;
    if (!Kiva::FileSystem::ListFiles(folder, filePattern, files, &error)) {
        Kiva::Log::Error("LogUtil: cannot list the log folder " + error);
        return false;
    }
    if (files.size() <= static_cast<std::size_t>(delete_threshold)) return true;

    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const auto& f : files) paths.push_back(f.path.string());
    // Plain byte order; the names carry the start time, so this is newest first.
    std::sort(paths.begin(), paths.end(), std::greater<>());
    // With a threshold of 3 and 5 files, indexes 3 and 4, the two oldest by name, are deleted; the
    // caller's new file then makes 4.
    for (std::size_t i = static_cast<std::size_t>(delete_threshold); i < paths.size(); ++i) {
        Kiva::Log::Info(Kiva::FormatIndexed("Delete Old LogFile:{0}", paths[i]));
        if (!Kiva::FileSystem::DeleteFile(paths[i], &error)) {
            Kiva::Log::Error("LogUtil: cannot delete an old log file " + error);
            return false;
        }
    }
    return true;
}

const std::filesystem::path& LogUtil::LogFileRoot() { return Kiva::Application::persistentDataPath(); }

void LogUtil::Write(Kiva::LogType type, std::string_view msg, const Kiva::Object* context) {
    // A destroyed context is dropped, but the message is still written.
    if (context && context->IsDestroyed()) context = nullptr;
    Kiva::Log::Write(type, msg, context);
}

}  // namespace Zu::Vantor
