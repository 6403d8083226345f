#pragma once
// PerformanceStatus: the device's frame timings, for statistics displays.
//
//   cpuFrameTime  CPU seconds the main thread spent in the last whole frame
//                 (thread CPU time between two frame starts: waiting for the
//                 frame pacing does not count)
//   gpuFrameTime  GPU seconds of the last frame. There is no GPU here, so it
//                 is always unavailable; callers use their own default.
//
// The "performance" engine service measures at every FrameStart once the
// timings have been asked for (a run that never reads them does not measure);
// nothing is available before the second frame after the first question.
// Main thread only.
namespace Kiva {

class PerformanceStatus {
public:
    static bool HasCpuFrameTime();
    static double cpuFrameTime();  // 0 while unavailable
    static bool HasGpuFrameTime();  // false: no GPU timing on this device
    static double gpuFrameTime();   // 0 while unavailable

    // The engine service: init starts measuring, shutdown forgets the timings.
    static void ServiceInit();
    static void ServiceShutdown();
    // The FrameStart hook (also usable by a custom loop): closes the frame
    // that started at the previous call.
    static void MarkFrameStart();
};

}  // namespace Kiva
