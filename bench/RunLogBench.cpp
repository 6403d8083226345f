// Run-log throughput: four producer threads write the same lines through the
// run log file and through spdlog's asynchronous file logger. Each iteration
// is end to end: from the first line queued until every line is in the file
// and the file is closed. Reported: lines per second (items_per_second) and
// `lost`, the lines missing from the file (counted after the flush).
//
//   RunLogFile/direct      lines handed to the handler as the engine-log listener gets them
//   RunLogFile/engine_log  lines logged through Kiva::Log (the game's real path)
//   Spdlog/async           spdlog async logger, basic file sink, default flushing
//   Spdlog/async_flush_each  the same, flushing after every line as the run log does
#include <benchmark/benchmark.h>

#include <cstdio>
#include <system_error>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "framework/base/LogFileHandler.h"
#include "framework/base/LogUtil.h"

#ifdef TAVO_HAVE_SPDLOG
#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#endif

namespace {

namespace fs = std::filesystem;

constexpr int kProducers = 4;
constexpr int kLinesPerProducer = 25'000;
constexpr std::int64_t kLinesPerIteration = std::int64_t{kProducers} * kLinesPerProducer;
constexpr auto kWriterTimeout = std::chrono::seconds(60);
#ifdef TAVO_HAVE_SPDLOG
constexpr std::size_t kSpdlogQueueSize = 8192;  // spdlog's default async queue
#endif

// The lines, made once so the producers spend no time building them.
const std::vector<std::vector<std::string>>& Lines() {
    static const auto lines = [] {
        std::vector<std::vector<std::string>> all(kProducers);
        for (int p = 0; p < kProducers; ++p)
            for (int i = 0; i < kLinesPerProducer; ++i)
                all[p].push_back("producer " + std::to_string(p) + " line " + std::to_string(i) +
                                 ": unit spawned at lane 3, wave 12, hp 1250/1250");
        return all;
    }();
    return lines;
}

const fs::path& BenchFolder() {
    static const fs::path folder = fs::temp_directory_path() / ("tavo-runlog-bench-" + std::to_string(::getpid()));
    return folder;
}

fs::path BenchFile(const char* name) {
    fs::create_directories(BenchFolder());
    return BenchFolder() / name;
}

std::int64_t CountLines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::int64_t n = 0;
    char buf[1 << 16];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) n += buf[i] == '\n';
        if (!in) break;
    }
    return n;
}

template <class WriteLine>
void RunProducers(WriteLine&& write) {
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([p, &write] {
            for (const auto& line : Lines()[p]) write(line);
        });
    for (auto& t : producers) t.join();
}

void Finish(benchmark::State& state, std::int64_t lost) {
    state.SetItemsProcessed(state.iterations() * kLinesPerIteration);
    state.counters["lost"] = benchmark::Counter(static_cast<double>(lost));
}

void RunLogFile(benchmark::State& state, bool throughEngineLog) {
    Lines();
    Kiva::Log::SetConsoleEnabled(false);
    std::int64_t lost = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path path = BenchFile("runlog.log");
        fs::remove(path);
        auto handler = std::make_shared<Zu::Vantor::LogFileHandler>(path, Zu::Vantor::LogUtil::DateFormat);
        handler->Start(throughEngineLog);
        state.ResumeTiming();

        if (throughEngineLog) {
            RunProducers([](const std::string& line) { Kiva::Log::Info(line); });
        } else {
            RunProducers([&](const std::string& line) { handler->HandleLog(line, {}, Kiva::LogType::Log); });
        }
        handler->StopWhenFinish(throughEngineLog);
        if (!handler->WaitForWorker(kWriterTimeout)) state.SkipWithError("the writer did not finish");
        handler->Dispose();

        state.PauseTiming();
        lost += kLinesPerIteration - CountLines(path);
        handler.reset();
        state.ResumeTiming();
    }
    Finish(state, lost);
}

void BM_RunLogFile_Direct(benchmark::State& state) { RunLogFile(state, false); }
void BM_RunLogFile_EngineLog(benchmark::State& state) { RunLogFile(state, true); }
BENCHMARK(BM_RunLogFile_Direct)->Name("RunLogFile/direct")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunLogFile_EngineLog)->Name("RunLogFile/engine_log")->UseRealTime()->Unit(benchmark::kMillisecond);

#ifdef TAVO_HAVE_SPDLOG
void Spdlog(benchmark::State& state, bool flushEachLine) {
    Lines();
    std::int64_t lost = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path path = BenchFile("spdlog.log");
        fs::remove(path);
        auto pool = std::make_shared<spdlog::details::thread_pool>(kSpdlogQueueSize, 1);
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string(), true);
        auto logger = std::make_shared<spdlog::async_logger>("bench", sink, pool, spdlog::async_overflow_policy::block);
        logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e][%L]%v");
        if (flushEachLine) logger->flush_on(spdlog::level::trace);
        state.ResumeTiming();

        RunProducers([&](const std::string& line) { logger->info(std::string_view(line)); });
        logger->flush();
        logger.reset();
        sink.reset();
        pool.reset();  // drains the queue, joins the worker, closes the file

        state.PauseTiming();
        lost += kLinesPerIteration - CountLines(path);
        state.ResumeTiming();
    }
    Finish(state, lost);
}

void BM_Spdlog_Async(benchmark::State& state) { Spdlog(state, false); }
void BM_Spdlog_AsyncFlushEach(benchmark::State& state) { Spdlog(state, true); }
BENCHMARK(BM_Spdlog_Async)->Name("Spdlog/async")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Spdlog_AsyncFlushEach)->Name("Spdlog/async_flush_each")->UseRealTime()->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(BenchFolder(), ec);
    return 0;
}
