#pragma once
// Frame clocks. The frame loop advances them once per frame; game code reads
// them. Main thread only.
//
//   time                 scaled seconds since start-up; frozen while scale is 0
//   deltaTime            scaled seconds of this frame (fixedDelta inside FixedUpdate)
//   unscaledTime         real seconds since start-up as the frame loop sees them
//   unscaledDelta    real seconds of this frame
//   realTime real seconds; the headless driver advances it with the injected delta
//   frameCount           frames begun since start-up (first frame is 1)
namespace Kiva {

class Time {
public:
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDelta();
    static float realTime();
    static double realTimeAsDouble();
    static float fixedTime();
    static float fixedDelta();
    static void SetFixedDelta(float seconds);
    static float maxDelta();  // cap of a frame's scaled delta, 0.3333 s
    static float scale();
    static void SetScale(float scale);  // negative values are clamped to 0
    static int frameCount();
    static bool InFixedTimeStep();

    // Frame loop side. BeginFrame advances the clocks by `unscaledDelta` real seconds.
    static void BeginFrame(double unscaledDelta);
    static void BeginFixedStep();
    static void EndFixedStep();
    // Fixed steps owed this frame; the loop calls BeginFixedStep/EndFixedStep that many times.
    static int pendingFixedSteps();
    static void Reset();  // a new run; called by the engine's shutdown
};

}  // namespace Kiva
