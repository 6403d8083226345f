// Cost of the frame loop: an idle frame, and a frame dispatching Update to
// 10,000 behaviours (reported per update call). Heap allocations per frame
// are counted by replacing the global allocator; an idle frame should make none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/main/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"

namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Counter : public Kiva::ScriptBehaviour {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

void BM_IdleFrame(benchmark::State& state) {
    Kiva::Log::SetConsoleEnabled(false);
    Kiva::Engine::Start();
    Kiva::SceneObject::Create("camera");  // one object without per-frame hooks
    Kiva::Engine::Step(1.0 / 60.0);
    const long long before = g_allocations.load();
    for (auto _ : state) Kiva::Engine::Step(1.0 / 60.0);
    const long long allocs = g_allocations.load() - before;
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    Kiva::Engine::Shutdown();
}
BENCHMARK(BM_IdleFrame);

void BM_UpdateDispatch(benchmark::State& state) {
    Kiva::Log::SetConsoleEnabled(false);
    Kiva::Engine::Start();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) Kiva::SceneObject::Create("unit")->AddComponent<Counter>();
    Kiva::Engine::Step(1.0 / 60.0);  // start pass
    const long long before = g_allocations.load();
    for (auto _ : state) Kiva::Engine::Step(1.0 / 60.0);
    const long long allocs = g_allocations.load() - before;
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns/update"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    Kiva::Engine::Shutdown();
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
