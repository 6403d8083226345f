/*
 * Carries log lines from the threads that produce them to a file through two queues that circulate
 * the same records. HandleLogItem takes a record from _itemPool, or makes one, fills it and
 * appends it to _textQueue; WorkerRoutine writes it and puts it back. _workerState leads from Idle
 * through Queued and Running to Ended, and compare-and-swap on it settles whether the worker or a
 * dispose gets to a queued job first. StopWhenFinish lets the queue drain, while disposing leaves
 * the remaining records for the destructor to delete.
 */
#include "framework/base/LogFileHandler.h"

#include <cstdio>
#include <exception>
#include <string>

#include "engine/os/DateTime.h"
#include "engine/os/ThreadPool.h"

namespace Zu::Vantor {
namespace {

std::string_view TagOf(Kiva::LogType type) {
    switch (type) {
        case Kiva::LogType::Error: return "[e]";
        case Kiva::LogType::Assert: return "[a]";
        case Kiva::LogType::Warning: return "[w]";
        case Kiva::LogType::Log: return "[i]";
        case Kiva::LogType::Exception: return "[!]";
    }
    return "[?]";
}

}  // namespace

LogFileHandler::LogFileHandler(const std::filesystem::path& logFilePath, std::string_view dateFormat)
    : _logFileName(logFilePath.filename().string()), _dateFormat(dateFormat) {
    _opened = _streamWriter.Open(logFilePath, Kiva::TextFileWriter::Mode::Append);
    if (!_opened) Kiva::Log::Error("LogFileHandler: " + _streamWriter.lastError());
}

LogFileHandler::~LogFileHandler() {
    Finalize();
    // The worker held a reference while it ran, so it has ended; every record
    // is in one of the two queues now.
    LogStringItem* item = nullptr;
    while (_textQueue.Dequeue(item)) delete item;
    while (_itemPool.Dequeue(item)) delete item;
}

void LogFileHandler::Start(bool listenToKiva) {
    if (_started.load()) return;
    std::shared_ptr<LogFileHandler> self = weak_from_this().lock();
    if (!self) {
        Kiva::Log::Error("LogFileHandler: Start needs a handler owned by a std::shared_ptr");
        return;
    }
    WorkerState idle = WorkerState::Idle;
    // Claim Queued before submitting, because the worker may run at once and gives up unless it
    // finds Queued.
    if (!_workerState.compare_exchange_strong(idle, WorkerState::Queued)) return;  // ran before
    if (!Kiva::ThreadPool::Shared().QueueWorkItem([self] { self->WorkerRoutine(); })) {
        // Back to Idle, so that a later Start can try again and WaitForWorker does not wait for a
        // worker that never came.
        _workerState.store(WorkerState::Idle);
        return;
    }
    // Set before subscribing, since TestFilterLogType rejects every line until then.
    _started.store(true);
    if (listenToKiva) {
        StopListening();
        _listenerId = Kiva::Log::AddListener(
            [self](std::string_view message, std::string_view stackTrace, Kiva::LogType type) {
                self->HandleLog(message, stackTrace, type);
            });
    }
}

void LogFileHandler::StopWhenFinish(bool listenToKiva) {
    // Flag first, signal second: a worker woken before the flag was set could find the queue empty
    // and sleep again with no further signal.
    _stopWhenFinish.store(true);
    if (listenToKiva) StopListening();
    _event.Set();
}

bool LogFileHandler::WaitForWorker(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_workerMutex);
    // Idle counts as finished because no worker exists that could signal. The test also runs
    // before the first wait, so an ended worker gives true at once.
    return _workerEnded.wait_for(lock, timeout, [this] {
        const WorkerState s = _workerState.load();
        return s == WorkerState::Idle || s == WorkerState::Ended;
    });
}

bool LogFileHandler::TestFilterLogType(Kiva::LogType filterLogType, Kiva::LogType logType) const {
    if (!_started.load()) return false;
    // Both exception cases are settled before the numbers are compared, so Exception's own number
    // has no effect.
    if (logType == Kiva::LogType::Exception) return true;
    if (filterLogType == Kiva::LogType::Exception) return false;
    return static_cast<int>(filterLogType) >= static_cast<int>(logType);
}

void LogFileHandler::HandleLog(std::string_view logString, std::string_view stackTrace, Kiva::LogType logType) {
    if (!TestFilterLogType(filterInFile.load(std::memory_order_relaxed), logType)) return;
    if (!TestFilterLogType(stackTraceInFile.load(std::memory_order_relaxed), logType)) stackTrace = {};
    HandleLogItem(logString, stackTrace, TagOf(logType), _dateFormat, true);
}

// Passes no filter and needs no Start: lines given earlier wait in the queue until the worker
// runs.
void LogFileHandler::HandlePureLog(std::string_view logString, bool resume) {
    HandleLogItem(logString, {}, {}, {}, resume);
}

void LogFileHandler::HandleLogItem(std::string_view logString, std::string_view stackTrace,
                                   std::string_view logTypeTag, std::string_view dateFormat, bool resume) {
    LogStringItem* item = nullptr;
    if (!_itemPool.Dequeue(item) || !item) {
        item = new LogStringItem();
        _createdItems.fetch_add(1, std::memory_order_relaxed);
    }
    // Assigning keeps each text's capacity, so a reused record allocates
    // only when a line is longer than any it held before.
    item->logString.assign(logString);
    item->stackTrace.assign(stackTrace);
    item->logTypeTag.assign(logTypeTag);
    item->dateFormat.assign(dateFormat);
    // Without a format a reused record keeps its old date, which does no harm because ToString
    // reads it only with a format.
    if (!dateFormat.empty()) item->date = Kiva::DateTime::UtcNow();
    // From here the record belongs to the worker and must not be touched. The signal follows the
    // append, or the worker could wake to an empty queue and sleep on.
    _textQueue.Enqueue(item);
    if (resume) _event.Set();
}

void LogFileHandler::WorkerRoutine() {
    WorkerState queued = WorkerState::Queued;
    if (!_workerState.compare_exchange_strong(queued, WorkerState::Running)) return;  // disposed before it ran
    while (!_closeRequested.load()) {
        try {
            LogStringItem* item = nullptr;
            if (_textQueue.Dequeue(item)) {
                if (item) {
                    WriteRecord(*item);
                    _itemPool.Enqueue(item);
                }
                continue;
            }
            // Tested only after the queue came up empty, so lines queued before the stop request
            // are written first.
            if (_stopWhenFinish.load()) break;
            _event.Wait();
        } catch (...) {
            // Only running out of memory gets here. Nothing may escape: the
            // pool would log it (back into this queue) and the owner's wait
            // for the worker's end would never return.
            if (_streamWriter.IsOpen()) DropFile("out of memory");
        }
    }
    // Close before Ended is published: a dispose that waits for Ended takes the file as closed.
    _streamWriter.Close();
    EndWorker();
}

void LogFileHandler::WriteRecord(LogStringItem& item) {
    if (!_streamWriter.IsOpen()) return;  // dropped after an error: discard
    try {
        if (!_streamWriter.Write(item.ToString()) || !_streamWriter.Flush()) DropFile(_streamWriter.lastError());
    } catch (const std::exception& e) {
        DropFile(e.what());
    } catch (...) {
        DropFile("unknown error");
    }
}

void LogFileHandler::DropFile(std::string_view why) {
    // The closed writer is itself the mark by which WriteRecord discards later lines.
    _streamWriter.Close();
    // Not through the engine log: that line would come straight back here.
    std::string note = "LogFileHandler: the run log file is no longer written: ";
    note.append(why).push_back('\n');
    std::fputs(note.c_str(), stderr);
}

void LogFileHandler::EndWorker() {
    {
        // Changing the state under the mutex keeps a waiter from testing the old value and then
        // missing the notification.
        std::lock_guard lock(_workerMutex);
        _workerState.store(WorkerState::Ended);
    }
    _workerEnded.notify_all();
}

void LogFileHandler::StopListening() {
    if (_listenerId == 0) return;
    Kiva::Log::RemoveListener(_listenerId);
    _listenerId = 0;
}

void LogFileHandler::doDisposeManagedObjects() {
    StopListening();
    _closeRequested.store(true);
    _event.Set();
    WorkerState queued = WorkerState::Queued;
    // Only one of this swap and the worker's own swap from Queued can succeed; losing here means
    // the state is Idle, Running or Ended.
    if (_workerState.compare_exchange_strong(queued, WorkerState::Ended)) {
        // The pool had not run the worker yet; it will return at once.
        _streamWriter.Close();
        return;
    }
    if (_workerState.load() == WorkerState::Running) {
        std::unique_lock lock(_workerMutex);
        _workerEnded.wait(lock, [this] { return _workerState.load() == WorkerState::Ended; });
        return;  // the worker closed the file
    }
    _streamWriter.Close();  // never started
}

}  // namespace Zu::Vantor
