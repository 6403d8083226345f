#pragma once
// LogFileHandler: writes engine log lines into one text file (UTF-8, no
// byte-order mark) from a background worker.
//
// A thread that logs does no formatting and no file work: HandleLog takes the
// time, fills a reused LogStringItem and appends it to a lock-free queue, then
// signals the worker. The worker (one thread-pool thread) formats each record,
// writes and flushes it, and hands the record back for reuse.
//
// Ownership: create it with std::make_shared; Start keeps a reference for the
// worker and for the engine-log listener, so the handler lives until both are
// gone. Start, StopWhenFinish, WaitForWorker and Dispose are for the owner
// (one thread); HandleLog, HandlePureLog and HandleLogItem may run on any
// thread, several at once, and take no lock.
//
// File errors never reach the engine log (the worker would feed its own
// queue): opening failures are reported by the constructor on the calling
// thread, and a failing write makes the worker drop the file, note it once on
// stderr and go on discarding lines, so the run continues without a log file.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/os/AutoResetEvent.h"
#include "engine/core/Log.h"
#include "engine/os/TextFileWriter.h"
#include "framework/base/DisposeBase.h"
#include "framework/base/LockFreeQueue.h"
#include "framework/base/LogStringItem.h"

namespace Zu::Vantor {

class LogFileHandler : public DisposeBase, public std::enable_shared_from_this<LogFileHandler> {
public:
    // Opens `logFilePath` for appending (creating it when missing; an existing
    // file keeps its content, so a second run within the same second adds to
    // the first one's file). When the file cannot be opened, an error is
    // logged and IsOpen() is false: the handler then writes nothing.
    LogFileHandler(const std::filesystem::path& logFilePath, std::string_view dateFormat);
    ~LogFileHandler() override;

    bool IsOpen() const { return _opened; }

    // Starts the worker on the shared thread pool; does nothing when already
    // started. If the pool refuses the worker the handler stays unstarted.
    // With `listenToKiva`, HandleLog is subscribed to the engine log (once).
    void Start(bool listenToKiva);
    // Lets the worker write what is queued and then end; with `listenToKiva`
    // unsubscribes from the engine log first.
    void StopWhenFinish(bool listenToKiva);
    // Waits until the worker has ended; true when it has (or never ran),
    // false when `timeout` passed first.
    bool WaitForWorker(std::chrono::milliseconds timeout);

    // Whether lines of `logType` pass `filterLogType`: never before Start;
    // exceptions always; nothing else passes an exception filter; otherwise
    // when the filter's number is at least the type's.
    bool TestFilterLogType(Kiva::LogType filterLogType, Kiva::LogType logType) const;

    // The engine-log listener: queues the line with its tag, and with its
    // stack trace when the type passes stackTraceInFile.
    void HandleLog(std::string_view logString, std::string_view stackTrace, Kiva::LogType logType);
    // Queues `logString` as a bare line (no time, no tag, no stack trace);
    // wakes the worker when `resume` is set.
    void HandlePureLog(std::string_view logString, bool resume);
    // Queues one record; the time is taken now when `dateFormat` is not empty.
    void HandleLogItem(std::string_view logString, std::string_view stackTrace, std::string_view logTypeTag,
                       std::string_view dateFormat, bool resume);

    // Records made so far; steady logging reuses them instead of making more.
    std::size_t CreatedItemCount() const { return _createdItems.load(std::memory_order_relaxed); }

    // Types whose stack trace is written (default: errors and exceptions).
    std::atomic<Kiva::LogType> stackTraceInFile{Kiva::LogType::Error};
    // Types whose lines are written (default: all).
    std::atomic<Kiva::LogType> filterInFile{Kiva::LogType::Log};

protected:
    // Unsubscribes from the engine log, ends the worker (lines still queued
    // are dropped) and closes the file. Waits for a worker that is writing.
    void doDisposeManagedObjects() override;

private:
    enum class WorkerState : int { Idle, Queued, Running, Ended };

    void WorkerRoutine();
    void WriteRecord(LogStringItem& item);  // worker only
    void DropFile(std::string_view why);    // worker only
    void EndWorker();
    void StopListening();

    LockFreeQueue<LogStringItem*> _textQueue;  // records waiting to be written
    LockFreeQueue<LogStringItem*> _itemPool;   // written records kept for reuse
    Kiva::AutoResetEvent _event;               // wakes the worker
    Kiva::TextFileWriter _streamWriter;        // the worker's once started
    std::string _logFileName;                  // file name part of the path; kept, not read
    std::string _dateFormat;
    std::atomic<bool> _stopWhenFinish{false};
    std::atomic<bool> _started{false};

    bool _opened = false;
    std::atomic<bool> _closeRequested{false};  // Dispose: the worker ends at once
    std::atomic<WorkerState> _workerState{WorkerState::Idle};
    std::mutex _workerMutex;                   // guards the wait for the worker's end
    std::condition_variable _workerEnded;
    std::atomic<std::size_t> _createdItems{0};
    Kiva::LogListenerId _listenerId = 0;       // owner thread only
};

}  // namespace Zu::Vantor
