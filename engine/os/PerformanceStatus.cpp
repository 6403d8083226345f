#include "engine/os/PerformanceStatus.h"

#include <ctime>

#include "engine/core/Services.h"

namespace Kiva {
namespace {

struct State {
    bool started = false;  // a frame start has been seen
    bool hasCpu = false;
    double lastMark = 0.0;
    double cpu = 0.0;
};
State g_state;

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

// Reading the thread's CPU clock is a system call: the hook sleeps until the
// timings are first asked for, so a run that never reads them pays nothing.
static void WakeMeasuring() { Services::WakeFrameHook(FramePhase::FrameStart, &PerformanceStatus::MarkFrameStart); }

bool PerformanceStatus::HasCpuFrameTime() {
    WakeMeasuring();
    return g_state.hasCpu;
}
double PerformanceStatus::cpuFrameTime() {
    WakeMeasuring();
    return g_state.hasCpu ? g_state.cpu : 0.0;
}
bool PerformanceStatus::HasGpuFrameTime() { return false; }
double PerformanceStatus::gpuFrameTime() { return 0.0; }

void PerformanceStatus::MarkFrameStart() {
    const double now = ThreadCpuSeconds();
    if (g_state.started) {
        g_state.cpu = now - g_state.lastMark;
        g_state.hasCpu = true;
    }
    g_state.started = true;
    g_state.lastMark = now;
}

void PerformanceStatus::ServiceInit() {
    g_state = State{};
    Services::AddFrameHook(FramePhase::FrameStart, "performance status", &PerformanceStatus::MarkFrameStart);
    Services::SleepFrameHook(FramePhase::FrameStart, &PerformanceStatus::MarkFrameStart);
}

void PerformanceStatus::ServiceShutdown() { g_state = State{}; }

}  // namespace Kiva
