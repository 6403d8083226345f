// The run log file's handler: line format, filters, ordering across threads,
// reuse of records, appending to an existing file and tolerance of I/O errors.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/os/DateTime.h"
#include "engine/core/Log.h"
#include "framework/base/DisposeBase.h"
#include "framework/base/LogFileHandler.h"
#include "framework/base/LogUtil.h"
#include "tests/common/LogCapture.h"
#include "tests/common/TempDir.h"

namespace {

using Kiva::LogType;
using Zu::Vantor::LogFileHandler;

// An upper limit that keeps a stuck worker from hanging the test run; a wait normally ends much
// sooner.
constexpr auto kWait = std::chrono::seconds(30);
// Matches 25 characters: a 23-character time and its two brackets. The line format test cuts the
// text at that length.
const std::string kTime = R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\])";

// Reads in binary mode so that line breaks are compared exactly as they were written.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The line break that ends the last line yields no extra empty entry, so the size equals the
// number of written lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Opens handlers and keeps a reference to each, so TearDown can dispose them even when a failed
// ASSERT leaves the test early. Handlers that a test has already disposed get a second Dispose
// call there.
class LogFileHandlerTest : public ::testing::Test {
protected:
    std::shared_ptr<LogFileHandler> Open(const std::filesystem::path& path) {
        auto handler = std::make_shared<LogFileHandler>(path, Zu::Vantor::LogUtil::DateFormat);
        handlers_.push_back(handler);
        return handler;
    }
    // Lets the worker write everything queued, ends it and closes the file.
    static void Finish(LogFileHandler& handler, bool listening = false) {
        // The order counts: ask the worker to end once the queue is written, wait until it has,
        // then close the file. The listening argument repeats what the test gave to Start. If the
        // wait fails, ASSERT returns from here without disposing, and TearDown does that later.
        handler.StopWhenFinish(listening);
        ASSERT_TRUE(handler.WaitForWorker(kWait));
        handler.Dispose();
    }
    void TearDown() override {
        for (auto& h : handlers_) h->Dispose();
    }

    // Must stay declared before file_, whose initializer uses it; members are built in order of
    // declaration.
    Tavo::Testing::TempDir dir_{"logfile"};
    std::filesystem::path file_ = dir_ / "run.log";
    std::vector<std::shared_ptr<LogFileHandler>> handlers_;
};

struct LineCase {
    const char* name;
    LogType type;
    const char* trace;
    const char* expected;  // what follows the time stamp
};

TEST_F(LogFileHandlerTest, WritesEachLogTypeWithItsTagAndOnlyErrorTracesKept) {
    // Error and Exception lines keep their trace under a "Stack trace:" heading, which is left out
    // when the trace is empty. A type outside the enum is still written, tagged with a question
    // mark.
    const LineCase cases[] = {
        {"info drops trace", LogType::Log, "at Foo()", "[i]message\n"},
        {"warning drops trace", LogType::Warning, "at Foo()", "[w]message\n"},
        {"assert drops trace", LogType::Assert, "at Foo()", "[a]message\n"},
        {"error keeps trace", LogType::Error, "at Foo()\nat Bar()", "[e]message\nStack trace:\nat Foo()\nat Bar()\n"},
        {"exception keeps trace", LogType::Exception, "at Foo()", "[!]message\nStack trace:\nat Foo()\n"},
        {"error without trace", LogType::Error, "", "[e]message\n"},
        {"unknown type", static_cast<LogType>(-1), "", "[?]message\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file, so the text read back starts with the line under test.
        const auto path = dir_ / (std::string(c.name) + ".log");
        auto handler = Open(path);
        handler->Start(false);
        const std::string before = Kiva::DateTime::Now().ToString("yyyy-MM-dd HH:mm:ss.fff");
        handler->HandleLog("message", c.trace, c.type);
        const std::string after = Kiva::DateTime::Now().ToString("yyyy-MM-dd HH:mm:ss.fff");
        Finish(*handler);

        const std::string text = ReadFile(path);
        ASSERT_TRUE(std::regex_match(text.substr(0, 25), std::regex(kTime))) << text;
        // The time is the local time of queueing.
        const std::string stamp = text.substr(1, 23);
        // All three times have the same fixed-width format from year down to millisecond, so
        // comparing them as strings also compares them as times.
        EXPECT_LE(before, stamp);
        EXPECT_GE(after, stamp);
        EXPECT_EQ(text.substr(25), c.expected);
    }
}

TEST_F(LogFileHandlerTest, KeepsLineBreaksInsideMessagesAndWritesBareLines) {
    auto handler = Open(file_);
    handler->Start(false);
    handler->HandleLog("first\nsecond", "", LogType::Log);
    handler->HandlePureLog("bare line", true);
    Finish(*handler);
    const auto lines = SplitLines(ReadFile(file_));
    // Two calls give three lines. The break inside the first message is kept, and only the line
    // that starts the message carries a time stamp and tag.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(kTime + R"(\[i\]first)"))) << lines[0];
    EXPECT_EQ(lines[1], "second");
    EXPECT_EQ(lines[2], "bare line");
}

TEST_F(LogFileHandlerTest, FiltersPassNothingBeforeStart) {
    auto handler = Open(file_);
    // Log is the filter that lets all these types through once the handler runs, so a refusal here
    // can only come from the missing Start.
    for (LogType t : {LogType::Error, LogType::Assert, LogType::Warning, LogType::Log, LogType::Exception})
        EXPECT_FALSE(handler->TestFilterLogType(LogType::Log, t));
    handler->HandleLog("too early", "", LogType::Error);
    handler->Start(false);
    handler->HandleLog("in time", "", LogType::Error);
    Finish(*handler);
    const std::string text = ReadFile(file_);
    EXPECT_EQ(text.find("too early"), std::string::npos);
    EXPECT_NE(text.find("in time"), std::string::npos);
}

TEST_F(LogFileHandlerTest, FilterPassesTypesUpToItsNumberAndExceptionsAlways) {
    // The numbers rise from Error through Assert and Warning to Log, and a filter passes its own
    // type and those below it. Exception stands outside that order: it passes under every filter
    // tried here, and as a filter it lets through nothing but exceptions.
    struct Case {
        LogType filter, type;
        bool passes;
    };
    const Case cases[] = {
        {LogType::Log, LogType::Error, true},          {LogType::Log, LogType::Log, true},
        {LogType::Warning, LogType::Log, false},       {LogType::Warning, LogType::Assert, true},
        {LogType::Error, LogType::Error, true},        {LogType::Error, LogType::Assert, false},
        {LogType::Error, LogType::Exception, true},    {LogType::Exception, LogType::Exception, true},
        {LogType::Exception, LogType::Error, false},   {LogType::Exception, LogType::Log, false},
    };
    auto handler = Open(file_);
    handler->Start(false);
    for (const auto& c : cases)
        EXPECT_EQ(handler->TestFilterLogType(c.filter, c.type), c.passes)
            << "filter " << static_cast<int>(c.filter) << " type " << static_cast<int>(c.type);

    // The filter can be changed after Start and applies to the HandleLog calls that follow.
    handler->filterInFile = LogType::Warning;
    handler->HandleLog("info dropped", "", LogType::Log);
    handler->HandleLog("warning kept", "", LogType::Warning);
    Finish(*handler);
    const std::string text = ReadFile(file_);
    EXPECT_EQ(text.find("info dropped"), std::string::npos);
    EXPECT_NE(text.find("warning kept"), std::string::npos);
}

TEST_F(LogFileHandlerTest, AppendsToAnExistingFile) {
    { std::ofstream(file_) << "earlier run\n"; }
    auto handler = Open(file_);
    handler->Start(false);
    handler->HandlePureLog("this run", true);
    Finish(*handler);
    EXPECT_EQ(ReadFile(file_), "earlier run\nthis run\n");
}

// Four threads log through the engine at once: every line arrives whole and
// in its thread's order.
TEST_F(LogFileHandlerTest, KeepsEveryLineOfConcurrentLoggersWholeAndInOrder) {
    constexpr int kThreads = 4;
    constexpr int kLines = 10'000;
    auto handler = Open(file_);
    // Starting with true makes the handler receive the engine's log, so the threads below call
    // Kiva::Log and never touch the handler.
    handler->Start(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                Kiva::Log::Info("thread " + std::to_string(t) + " line " + std::to_string(i) + " of the run log test");
        });
    for (auto& th : threads) th.join();
    Finish(*handler, true);

    // The whole line must match, so two lines written into each other would fail. The groups
    // capture the thread and its line number.
    const std::regex format(kTime + R"(\[i\]thread (\d) line (\d+) of the run log test)");
    // Holds the line number expected next from each thread. Lines of different threads may mix
    // freely, but a missing, repeated or swapped line within one thread breaks the sequence.
    std::vector<int> next(kThreads, 0);
    int count = 0;
    for (const auto& line : SplitLines(ReadFile(file_))) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, format)) << line;
        const int t = std::stoi(m[1]);
        ASSERT_LT(t, kThreads);
        ASSERT_EQ(std::stoi(m[2]), next[t]) << "thread " << t;
        ++next[t];
        ++count;
    }
    EXPECT_EQ(count, kThreads * kLines);
    // Records are recycled: far fewer were made than lines written.
    EXPECT_LT(handler->CreatedItemCount(), static_cast<std::size_t>(kThreads * kLines));
}

TEST_F(LogFileHandlerTest, ReusesRecordsWhenTheWriterKeepsUp) {
    auto handler = Open(file_);
    handler->Start(false);
    for (int i = 0; i < 50; ++i) {
        handler->HandlePureLog("line", true);
        // Wait for the write, so the record is back in the pool.
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        // Each write adds "line" and a line break, 5 bytes, so the third pass (i = 2) waits until
        // the file has 15. The deadline keeps a failed write from looping forever.
        while (ReadFile(file_).size() < static_cast<std::size_t>(5 * (i + 1)) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Allows two records, not one, because the file can show a line slightly before its record is
    // ready for reuse.
    EXPECT_LE(handler->CreatedItemCount(), 2u);
    Finish(*handler);
}

TEST_F(LogFileHandlerTest, ReportsAFileThatCannotBeOpened) {
    // Must exist before Open, since the error is logged while the handler is being set up.
    Tavo::Testing::LogCapture log;
    auto handler = Open(dir_.Path());  // a folder, not a file
    EXPECT_FALSE(handler->IsOpen());
    EXPECT_TRUE(log.Contains(LogType::Error, "LogFileHandler"));
}

// A failing write makes the writer drop the file quietly: nothing goes to the
// engine log (it would feed the writer's own queue) and the writer still ends
// when asked.
TEST_F(LogFileHandlerTest, SurvivesWriteErrorsWithoutLoggingThem) {
    // On Linux this device opens normally but fails each write as if the disk were full, which
    // gives a real write error without filling a disk.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    auto handler = Open("/dev/full");
    ASSERT_TRUE(handler->IsOpen());
    // Captures from here to the end of the test, so an error logged by the worker, by the stop
    // request or by Dispose would be counted.
    Tavo::Testing::LogCapture log;
    handler->Start(false);
    for (int i = 0; i < 100; ++i) handler->HandleLog("lost line", "", LogType::Error);
    handler->StopWhenFinish(false);
    ASSERT_TRUE(handler->WaitForWorker(kWait));
    handler->Dispose();
    EXPECT_EQ(log.Count(), 0u) << log.Dump();
}

TEST_F(LogFileHandlerTest, DisposeEndsAWaitingWorker) {
    auto handler = Open(file_);
    handler->Start(true);
    handler->HandlePureLog("before dispose", true);
    // No stop request comes first: Dispose alone has to wake and end a worker that would otherwise
    // wait for more lines.
    handler->Dispose();
    EXPECT_TRUE(handler->WaitForWorker(kWait));
    handler->HandleLog("after dispose", "", LogType::Log);  // harmless, not written
    Kiva::Log::Info("after dispose, through the engine");
    // Both late messages contain this text, so one search covers the direct call and the way
    // through the engine. Whether the line queued before Dispose reached the file is left open.
    EXPECT_EQ(ReadFile(file_).find("after dispose"), std::string::npos);
}

// Counts how often each clean-up hook runs. Reclaim lets a test run Finalize by itself, apart from
// Dispose.
struct CountingDisposable : Zu::Vantor::DisposeBase {
    int managed = 0;
    int unmanaged = 0;
    void Reclaim() { Finalize(); }

protected:
    void doDisposeManagedObjects() override { ++managed; }
    void doFreeUnmanagedResources() override { ++unmanaged; }
};

TEST(DisposeBase, DisposeRunsBothHooksOnce) {
    CountingDisposable d;
    EXPECT_FALSE(d.disposed());
    d.Dispose();
    d.Dispose();
    d.Reclaim();
    EXPECT_TRUE(d.disposed());
    EXPECT_EQ(d.managed, 1);
    EXPECT_EQ(d.unmanaged, 1);
}

TEST(DisposeBase, FinalizeFreesOnlyUnmanagedResources) {
    CountingDisposable d;
    // Finalize already marks the object as disposed, so the later Dispose does nothing and the
    // managed hook never runs.
    d.Reclaim();
    d.Dispose();
    EXPECT_TRUE(d.disposed());
    EXPECT_EQ(d.managed, 0);
    EXPECT_EQ(d.unmanaged, 1);
}

}  // namespace
