/*
 * Checks the log from both of its ends: the listeners that receive each line and the console that
 * prints it. A LogCapture created in a test collects the lines that are then counted and searched,
 * while the console tests capture stdout and stderr. Listeners and console settings are shared by
 * the whole process, so tests remove the listeners they add and restore the console through a
 * scope object. Other cases cover stack traces, listeners that throw, log or remove themselves,
 * and logging from several threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "tests/common/LogCapture.h"

using Kiva::Log;
using Kiva::LogType;
using Tavo::Testing::LogCapture;

namespace {

// Turns the console on for one test and restores the previous setting.
struct ConsoleOn {
    // Member initializers run before the constructor body, so this reads the setting before it is
    // switched on.
    bool previous = Log::IsConsoleEnabled();
    ConsoleOn() { Log::SetConsoleEnabled(true); }
    ~ConsoleOn() {
        Log::SetConsoleEnabled(previous);
        // Clears the resolver as well, so a name resolver set by one test does not carry over to
        // the next.
        Log::SetContextNameResolver(nullptr);
    }
};

// Must stay a real frame of its own, since the test counts on skip 1 removing exactly this
// function from the trace.
[[gnu::noinline]] std::string TraceFromHelper(int skip) {
    std::string trace = Log::CaptureStackTrace(skip);
    asm volatile("" ::: "memory");  // keep this frame (no tail call)
    return trace;
}

// Returns the text before each newline; a last piece without one is dropped. "a\nb\n" gives two
// lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) out.push_back(text.substr(start, nl - start));
    return out;
}

}  // namespace

TEST(Log, CaptureStackTraceSkipsExactlyTheRequestedFrames) {
    auto withHelper = Lines(TraceFromHelper(0));
    auto withoutHelper = Lines(TraceFromHelper(1));
    // At least three lines, so that the loop below compares something.
    ASSERT_GE(withHelper.size(), 3u);
    ASSERT_EQ(withHelper.size(), withoutHelper.size() + 1);
    // Past the helper and this test's own frame, both traces are the same stack.
    for (std::size_t i = 2; i < withHelper.size(); ++i) EXPECT_EQ(withHelper[i], withoutHelper[i - 1]) << i;
}

TEST(Log, EveryTypeReachesListenersWithTraceOnlyForErrorsAndExceptions) {
    struct Case {
        LogType type;
        // Pins the numeric value of each type, so reordering the enum fails here.
        int number;
        bool hasTrace;
    };
    const Case cases[] = {
        {LogType::Error, 0, true},   {LogType::Assert, 1, false}, {LogType::Warning, 2, false},
        {LogType::Log, 3, false},    {LogType::Exception, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Kiva::LogTypeName(c.type));
        // A fresh capture for each row, which is why exactly one line is expected.
        LogCapture log;
        Log::Write(c.type, "line of a type");
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].message, "line of a type");
        EXPECT_EQ(lines[0].type, c.type);
        EXPECT_EQ(static_cast<int>(c.type), c.number);
        EXPECT_EQ(!lines[0].stackTrace.empty(), c.hasTrace);
        // The trace starts at the caller, not inside the log.
        EXPECT_EQ(lines[0].stackTrace.find("Kiva::Log::"), std::string::npos) << lines[0].stackTrace;
    }
}

TEST(Log, ExceptionObjectIsLoggedWithItsMessage) {
    LogCapture log;
    Log::Exception(std::runtime_error("bad invariant"));
    ASSERT_EQ(log.Count(LogType::Exception), 1u);
    EXPECT_EQ(log.Lines()[0].message, "bad invariant");
    EXPECT_FALSE(log.Lines()[0].stackTrace.empty());
}

TEST(Log, LinesLoggedInsideAListenerAreDropped) {
    LogCapture log;
    std::atomic<int> calls{0};
    auto id = Log::AddListener([&](std::string_view, std::string_view, LogType) {
        ++calls;
        // If this line were delivered, the listener would call itself without end. It is dropped
        // for the other listeners too, so the capture holds "outer" alone.
        Log::Error("from inside a listener");
    });
    Log::Info("outer");
    Log::RemoveListener(id);
    EXPECT_EQ(calls.load(), 1);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Lines()[0].message, "outer");
}

TEST(Log, ThrowingListenerDoesNotStopTheOthers) {
    // Registered before the capture exists, so the throw comes from an earlier listener than the
    // one being checked.
    auto id = Log::AddListener([](std::string_view, std::string_view, LogType) { throw std::runtime_error("listener"); });
    LogCapture log;
    Log::Warning("still delivered");
    Log::RemoveListener(id);
    EXPECT_TRUE(log.Contains(LogType::Warning, "still delivered"));
}

TEST(Log, ListenerRemovedFromInsideItselfIsNotCalledAgain) {
    int calls = 0;
    // Declared first and captured by reference, because the id is known only after AddListener
    // returns and the listener needs it later.
    Kiva::LogListenerId id = 0;
    id = Log::AddListener([&](std::string_view, std::string_view, LogType) {
        ++calls;
        Log::RemoveListener(id);
    });
    Log::Info("first");
    Log::Info("second");
    EXPECT_EQ(calls, 1);
    // An empty listener is refused and gets id 0.
    EXPECT_EQ(Log::AddListener(nullptr), 0u);
}

TEST(Log, ManyThreadsLogWhileListenersComeAndGo) {
    constexpr int kThreads = 4;
    constexpr int kLinesPerThread = 2000;
    LogCapture log;
    std::atomic<bool> stop{false};
    // Keeps changing the listener list while the writers log, so delivery and registration
    // overlap.
    std::thread churn([&] {
        while (!stop.load()) {
            auto id = Log::AddListener([](std::string_view, std::string_view, LogType) {});
            Log::RemoveListener(id);
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([t] {
            // Every 50th line is an error, 40 per thread and 160 in total, which mixes lines that
            // carry a stack trace with lines that do not.
            for (int i = 0; i < kLinesPerThread; ++i) Log::Write(i % 50 == 0 ? LogType::Error : LogType::Log, "thread " + std::to_string(t));
        });
    for (auto& w : writers) w.join();
    // Set after the writers have finished, so the list keeps changing for as long as they log. The
    // flag must be set before the join, or the churn thread would not end.
    stop = true;
    churn.join();
    // Nothing may be lost or doubled: 4 threads times 2000 lines is 8000.
    EXPECT_EQ(log.Count(), static_cast<std::size_t>(kThreads * kLinesPerThread));
    EXPECT_EQ(log.Count(LogType::Error), static_cast<std::size_t>(kThreads * kLinesPerThread / 50));
}

TEST(Log, ConsoleSplitsLogLinesToStdoutAndTheRestToStderr) {
    ConsoleOn console;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Log::Info("plain line");
    Log::Error("broken thing");
    Log::Warning("odd thing");
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    // stdout is compared whole, but stderr is searched, so further text around these lines does
    // not fail the test.
    EXPECT_EQ(out, "[i] plain line\n");
    EXPECT_NE(err.find("[e] broken thing\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[w] odd thing\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("plain line"), std::string::npos);
}

TEST(Log, ConsoleNamesTheContextObjectThroughTheResolver) {
    ConsoleOn console;
    Log::SetContextNameResolver([](const Kiva::Object*) { return std::string("Hero(Clone)"); });
    // Not a real object, just a non-null address. The resolver ignores its argument, and nothing
    // here may dereference it.
    const auto* fakeContext = reinterpret_cast<const Kiva::Object*>(&console);
    testing::internal::CaptureStdout();
    Log::Info("with context", fakeContext);
    Log::Info("without context");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[i] with context (Hero(Clone))\n[i] without context\n");
}

TEST(Log, DisabledConsolePrintsNothing) {
    // Used here for its destructor: the console is switched off right away and the previous
    // setting comes back at the end.
    ConsoleOn console;
    Log::SetConsoleEnabled(false);
    LogCapture log;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Log::Info("quiet");
    Log::Error("quiet");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(log.Count(), 2u);  // listeners still hear everything
}
