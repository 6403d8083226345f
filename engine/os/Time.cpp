/*
 * Keeps the frame clocks in one shared record that the frame loop moves and the getters read.
 * BeginFrame adds the real delta to the unscaled clocks and a capped, scaled delta to game time
 * and an accumulator. pendingFixedSteps turns that accumulator into a step count; between
 * BeginFixedStep and EndFixedStep, time and deltaTime report the fixed clock.
 */
#include "engine/os/Time.h"

#include <algorithm>

namespace Kiva {
namespace {

struct Clocks {
    double time = 0, delta = 0;
    double unscaledTime = 0, unscaledDelta = 0;
    double realtime = 0;
    double fixedTime = 0, fixedDelta = 0.02;
    double fixedAccumulator = 0;
    float scale = 1.0f;
    float maxDelta = 1.0f / 3.0f;
    int frame = 0;
    bool inFixed = false;
};

Clocks& C() {
    static Clocks c;
    return c;
}

}  // namespace

float Time::time() { return static_cast<float>(C().inFixed ? C().fixedTime : C().time); }
float Time::deltaTime() { return static_cast<float>(C().inFixed ? C().fixedDelta : C().delta); }
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime); }
float Time::unscaledDelta() { return static_cast<float>(C().unscaledDelta); }
float Time::realTime() { return static_cast<float>(C().realtime); }
double Time::realTimeAsDouble() { return C().realtime; }
float Time::fixedTime() { return static_cast<float>(C().fixedTime); }
float Time::fixedDelta() { return static_cast<float>(C().fixedDelta); }
void Time::SetFixedDelta(float s) { C().fixedDelta = std::max(0.0001f, s); }
float Time::maxDelta() { return C().maxDelta; }
float Time::scale() { return C().scale; }
void Time::SetScale(float s) { C().scale = std::max(0.0f, s); }
int Time::frameCount() { return C().frame; }
bool Time::InFixedTimeStep() { return C().inFixed; }

void Time::BeginFrame(double unscaledDelta) {
    Clocks& c = C();
    unscaledDelta = std::max(0.0, unscaledDelta);
    c.frame += 1;
    c.unscaledDelta = unscaledDelta;
    c.unscaledTime += unscaledDelta;
    c.realtime += unscaledDelta;
    // The cap comes before the scale: a 0.5 s frame at scale 2 gives 1/3 * 2, about 0.667 s, while
    // the unscaled clocks get the full 0.5.
    c.delta = std::min(unscaledDelta, static_cast<double>(c.maxDelta)) * c.scale;
    c.time += c.delta;
    c.fixedAccumulator += c.delta;
}

int Time::pendingFixedSteps() {
    Clocks& c = C();
    // Fixed steps catch scaled time up; at most a handful per frame so a long
    // frame cannot spiral.
    constexpr int kMaxStepsPerFrame = 8;
    int n = 0;
    double acc = c.fixedAccumulator;
    // The small tolerance lets a step through when rounding leaves the sum just short. With 0.05 s
    // owed and a 0.02 s step, n is 2.
    while (acc + 1e-9 >= c.fixedDelta && n < kMaxStepsPerFrame) {
        acc -= c.fixedDelta;
        ++n;
    }
    return n;
}

void Time::BeginFixedStep() {
    Clocks& c = C();
    c.inFixed = true;
    c.fixedTime += c.fixedDelta;
    c.fixedAccumulator -= c.fixedDelta;
}

void Time::EndFixedStep() {
    Clocks& c = C();
    c.inFixed = false;
    if (c.fixedAccumulator > c.fixedDelta * 8) c.fixedAccumulator = 0;  // dropped backlog
}

void Time::Reset() {
    // The fixed step is a setting and outlives the reset; scale returns to 1.
    const double fixed = C().fixedDelta;
    C() = Clocks{};
    C().fixedDelta = fixed;
}

}  // namespace Kiva
