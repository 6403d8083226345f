// Cost of the frame loop and of the engine's bookkeeping at the scale of a
// battle and of pooled UI:
// - an idle frame, and Update dispatched to 10,000 behaviours (per call);
// - an idle frame of a 100,000-object world whose inactive updaters must cost
//   nothing (deactivated after or before their first Start);
// - destroying half of a world of behaviours in one frame (should be linear);
//   also with a routine running on each of them;
// - Instantiate against InstantiateAsync of a loaded 50-object template, and
//   heap allocations per instantiated object and per object of a scene load;
// - the world position of a deep child in an unchanged tree;
// - a key-value store Save with one changed key;
// - the longest frame while 1,000 small asset loads complete.
// Heap allocations are counted by replacing the global allocator.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/main/Engine.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/scene/Transform.h"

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

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr double kDelta = 1.0 / 60.0;

class Counter : public Kiva::ScriptBehaviour {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

void StartEngine() {
    Kiva::Log::SetConsoleEnabled(false);
    Kiva::Engine::Start();
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_IdleFrame(benchmark::State& state) {
    StartEngine();
    Kiva::SceneObject::Create("camera");  // one object without per-frame hooks
    Kiva::Engine::Step(kDelta);
    const long long before = g_allocations.load();
    for (auto _ : state) Kiva::Engine::Step(kDelta);
    const long long allocs = g_allocations.load() - before;
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    Kiva::Engine::Shutdown();
}
BENCHMARK(BM_IdleFrame);

void BM_UpdateDispatch(benchmark::State& state) {
    StartEngine();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) Kiva::SceneObject::Create("unit")->AddComponent<Counter>();
    Kiva::Engine::Step(kDelta);  // start pass
    const long long before = g_allocations.load();
    for (auto _ : state) Kiva::Engine::Step(kDelta);
    const long long allocs = g_allocations.load() - before;
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns/update"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    Kiva::Engine::Shutdown();
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 100,000 objects, 10,000 of them active updaters. The other 90,000 are plain
// objects (arg 0), updaters deactivated after their Start (arg 1), or
// updaters deactivated before their first Start, as a pool's cache makes
// them (arg 2). Aim: args 1 and 2 within 1.1 x arg 0.
void BM_IdleFrameWithInactive(benchmark::State& state) {
    StartEngine();
    const int mode = static_cast<int>(state.range(0));
    for (int i = 0; i < 10000; ++i) Kiva::SceneObject::Create("unit")->AddComponent<Counter>();
    std::vector<Kiva::SceneObject*> rest;
    rest.reserve(90000);
    for (int i = 0; i < 90000; ++i) {
        Kiva::SceneObject* o = Kiva::SceneObject::Create("idle");
        if (mode != 0) o->AddComponent<Counter>();
        if (mode == 2) o->SetActive(false);
        rest.push_back(o);
    }
    Kiva::Engine::Step(kDelta);  // start pass
    if (mode == 1)
        for (Kiva::SceneObject* o : rest) o->SetActive(false);
    Kiva::Engine::Step(kDelta);
    for (auto _ : state) Kiva::Engine::Step(kDelta);
    Kiva::Engine::Shutdown();
}
BENCHMARK(BM_IdleFrameWithInactive)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Destroys N of 2N objects with behaviours in one frame. Linear: the time per
// destroyed object stays flat from 2,000 to 50,000.
void BM_DestroyHalf(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        StartEngine();
        std::vector<Kiva::SceneObject*> doomed;
        doomed.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < 2 * n; ++i) {
            Kiva::SceneObject* o = Kiva::SceneObject::Create("unit");
            o->AddComponent<Counter>();
            if (i % 2 == 0) doomed.push_back(o);
        }
        Kiva::Engine::Step(kDelta);
        state.ResumeTiming();
        for (Kiva::SceneObject* o : doomed) Kiva::Object::Destroy(o);
        Kiva::Engine::Step(kDelta);
        state.PauseTiming();
        Kiva::Engine::Shutdown();
        state.ResumeTiming();
    }
    state.counters["us/destroy"] = benchmark::Counter(static_cast<double>(state.iterations()) * n * 1e-6,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyHalf)->Arg(2000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same with a routine running on every behaviour: stopping a destroyed
// behaviour's routines must not scan every routine (linear, like the above).
class Walker : public Kiva::ScriptBehaviour {
public:
    void Start() override { StartRoutine(Walk()); }
    Kiva::Routine Walk() {
        for (;;) co_await Kiva::NextFrame();
    }
};

void BM_DestroyHalfWithRoutines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        StartEngine();
        std::vector<Kiva::SceneObject*> doomed;
        doomed.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < 2 * n; ++i) {
            Kiva::SceneObject* o = Kiva::SceneObject::Create("walker");
            o->AddComponent<Walker>();
            if (i % 2 == 0) doomed.push_back(o);
        }
        Kiva::Engine::Step(kDelta);
        state.ResumeTiming();
        for (Kiva::SceneObject* o : doomed) Kiva::Object::Destroy(o);
        Kiva::Engine::Step(kDelta);
        state.PauseTiming();
        Kiva::Engine::Shutdown();
        state.ResumeTiming();
    }
    state.counters["us/destroy"] = benchmark::Counter(static_cast<double>(state.iterations()) * n * 1e-6,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyHalfWithRoutines)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

// A content folder with a 50-object template and 1,000 small text files.
const fs::path& ContentRoot() {
    static const fs::path root = [] {
        fs::path dir = fs::temp_directory_path() / ("engine-frame-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir / "Assets" / "Text");
        std::string kids;
        for (int i = 0; i < 49; ++i) {
            if (i) kids += ",";
            kids += R"({"name": "part)" + std::to_string(i) + R"(", "transform": {"position": [1, 2, 3]}})";
        }
        std::ofstream(dir / "Assets" / "Unit.tmpl") << R"({"object": {"name": "Unit", "children": [)" << kids << "]}}";
        std::string scene = R"({"objects": [)";
        for (int i = 0; i < 20; ++i) {
            if (i) scene += ",";
            scene += R"({"name": "group", "children": [)" + kids + "]}";
        }
        std::ofstream(dir / "Assets" / "Field.scene") << scene << "]}";
        for (int i = 0; i < 1000; ++i) std::ofstream(dir / "Assets" / "Text" / ("t" + std::to_string(i) + ".txt")) << "line " << i;
        return dir;
    }();
    return root;
}

// Instantiate from a template loaded through the catalogue (arg 0), or
// InstantiateAsync of the same loaded key (arg 1), per instance.
void BM_InstantiateTemplate(benchmark::State& state) {
    StartEngine();
    Kiva::AssetCatalogue::SetContentRoot(ContentRoot());
    Kiva::AssetOperation load = Kiva::AssetCatalogue::LoadAssetAsync<Kiva::SceneObject>("Assets/Unit.tmpl");
    auto* tmpl = static_cast<Kiva::SceneObject*>(load.WaitForCompletion());
    const bool async = state.range(0) == 1;
    long long allocs = 0;
    int made = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load();
        if (async) {
            Kiva::AssetOperation op = Kiva::AssetCatalogue::InstantiateAsync("Assets/Unit.tmpl");
            benchmark::DoNotOptimize(op.WaitForCompletion());
        } else {
            benchmark::DoNotOptimize(Kiva::Instantiate(tmpl));
        }
        allocs += g_allocations.load() - before;
        if (++made == 500) {  // keep the world from growing without bound
            state.PauseTiming();
            Kiva::Engine::Shutdown();
            StartEngine();
            Kiva::AssetCatalogue::SetContentRoot(ContentRoot());
            load = Kiva::AssetCatalogue::LoadAssetAsync<Kiva::SceneObject>("Assets/Unit.tmpl");
            tmpl = static_cast<Kiva::SceneObject*>(load.WaitForCompletion());
            made = 0;
            state.ResumeTiming();
        }
    }
    state.counters["allocs/object"] = benchmark::Counter(static_cast<double>(allocs) / (50.0 * static_cast<double>(state.iterations())));
    Kiva::Engine::Shutdown();
}
BENCHMARK(BM_InstantiateTemplate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A scene of 1,000 objects loaded from its file; allocations per object.
void BM_SceneLoad(benchmark::State& state) {
    StartEngine();
    const fs::path file = ContentRoot() / "Assets" / "Field.scene";
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load();
        Kiva::SceneManager::LoadSceneNow(file.string());
        allocs += g_allocations.load() - before;
    }
    state.counters["allocs/object"] = benchmark::Counter(static_cast<double>(allocs) / (1000.0 * static_cast<double>(state.iterations())));
    Kiva::Engine::Shutdown();
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMicrosecond);

// World position of the deepest of a 10-deep chain, nothing moved.
void BM_WorldPositionDeep(benchmark::State& state) {
    StartEngine();
    Kiva::Transform* t = Kiva::SceneObject::Create("root")->GetTransform();
    for (int i = 0; i < 10; ++i) {
        Kiva::Transform* child = Kiva::SceneObject::Create("link")->GetTransform();
        child->SetParent(t, false);
        child->SetLocalPosition(Kiva::Vector3(1.0f, 0.5f, 0.0f));
        child->SetLocalEuler(Kiva::Vector3(0.0f, 0.0f, 10.0f));
        t = child;
    }
    for (auto _ : state) benchmark::DoNotOptimize(t->position());
    Kiva::Engine::Shutdown();
}
BENCHMARK(BM_WorldPositionDeep);

// Size of the deepest of a 10-deep chain of stretching rectangles, nothing changed.
void BM_RectSizeDeep(benchmark::State& state) {
    StartEngine();
    Kiva::RectTransform* t = Kiva::SceneObject::Create("canvas", true)->GetRectTransform();
    for (int i = 0; i < 10; ++i) {
        Kiva::RectTransform* child = Kiva::SceneObject::Create("panel", true)->GetRectTransform();
        child->SetParent(t, false);
        child->SetAnchorMin(Kiva::Vector2(0.0f, 0.0f));
        child->SetAnchorMax(Kiva::Vector2(1.0f, 1.0f));
        child->SetSizeDelta(Kiva::Vector2(-4.0f, -4.0f));
        t = child;
    }
    for (auto _ : state) benchmark::DoNotOptimize(t->size());
    Kiva::Engine::Shutdown();
}
BENCHMARK(BM_RectSizeDeep);

// Save with one changed key in a store of 200 keys.
void BM_KeyValueSaveOneKey(benchmark::State& state) {
    StartEngine();
    const fs::path file = ContentRoot() / "prefs.db";
    Kiva::KeyValueStore::Open(file);
    for (int i = 0; i < 200; ++i) Kiva::KeyValueStore::SetInt("key" + std::to_string(i), i);
    Kiva::KeyValueStore::Save();
    int v = 0;
    for (auto _ : state) {
        Kiva::KeyValueStore::SetInt("key7", ++v);
        Kiva::KeyValueStore::Save();
    }
    Kiva::KeyValueStore::Close();
    Kiva::Engine::Shutdown();
}
BENCHMARK(BM_KeyValueSaveOneKey)->Unit(benchmark::kMicrosecond);

// 1,000 small loads requested together: the longest frame until all completed.
void BM_AssetCompletionsFrame(benchmark::State& state) {
    double worst = 0.0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StartEngine();
        Kiva::AssetCatalogue::SetContentRoot(ContentRoot());
        std::vector<Kiva::AssetOperation> ops;
        for (int i = 0; i < 1000; ++i)
            ops.push_back(Kiva::AssetCatalogue::LoadAssetAsync<Kiva::Object>("Assets/Text/t" + std::to_string(i) + ".txt"));
        state.ResumeTiming();
        frames = 0;
        while (!ops.back().IsDone() && frames < 1000) {
            const auto t0 = Clock::now();
            Kiva::Engine::Step(kDelta);
            worst = std::max(worst, Seconds(Clock::now() - t0));
            ++frames;
        }
        state.PauseTiming();
        Kiva::Engine::Shutdown();
        state.ResumeTiming();
    }
    state.counters["worst_frame_ms"] = worst * 1e3;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_AssetCompletionsFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
