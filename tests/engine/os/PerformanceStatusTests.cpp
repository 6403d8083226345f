/*
 * Follows the frame times through the engine's life: a CPU time needs two frame starts, so it
 * appears with the second frame, while the GPU time stays unavailable and reads 0.
 */
#include <gtest/gtest.h>

#include "engine/os/PerformanceStatus.h"
#include "tests/common/EngineFixture.h"

using Kiva::PerformanceStatus;

class PerformanceStatusTest : public Tavo::Testing::EngineFixture {};

TEST_F(PerformanceStatusTest, ReportsTheLastFramesCpuTimeAndNoGpuTime) {
    EXPECT_FALSE(PerformanceStatus::HasCpuFrameTime());
    Frames(1);
    EXPECT_FALSE(PerformanceStatus::HasCpuFrameTime());  // one frame start: no whole frame yet
    Frames(1);
    ASSERT_TRUE(PerformanceStatus::HasCpuFrameTime());
    EXPECT_GE(PerformanceStatus::cpuFrameTime(), 0.0);
    EXPECT_LT(PerformanceStatus::cpuFrameTime(), 1.0);
    EXPECT_FALSE(PerformanceStatus::HasGpuFrameTime());
    EXPECT_EQ(PerformanceStatus::gpuFrameTime(), 0.0);
    // Shutdown also drops the measured time.
    Kiva::Engine::Shutdown();
    EXPECT_FALSE(PerformanceStatus::HasCpuFrameTime());
    Kiva::Engine::Start();
}
