// Cost of the engine's motion at the peak of a battle:
// - 2,000 concurrent tweens of mixed kinds (unit moves and squashes, sprite
//   fades, material flashes, generic floats, and floating-text sequences of
//   scale + move + fade), stepped once per frame: ns per active tween;
// - 200 skeletons with two tracks each (a loop on track 0, a looping action
//   on track 1): µs per skeleton per frame;
// and heap allocations in a steady frame of each (the global allocator is
// replaced to count them).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/SkeletonAnimation.h"
#include "engine/animation/SkeletonData.h"
#include "engine/animation/SkeletonSystem.h"
#include "engine/core/Log.h"
#include "engine/main/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"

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

using namespace Kiva;
constexpr float kDelta = 1.0f / 60.0f;
constexpr int kTweens = 2000;
constexpr int kSkeletons = 200;

void StartEngine() {
    Log::SetConsoleEnabled(false);
    Engine::Start();
}

// One unit-sized bundle of tweens per object; every one loops for ever so
// the count stays constant while the benchmark runs.
int MakeTweens(int wanted) {
    int made = 0;
    float sink = 0.0f;
    Material* flash = Material::Create();
    for (int i = 0; made < wanted; ++i) {
        SceneObject* o = SceneObject::Create("unit");
        Transform* t = o->GetTransform();
        auto* sprite = o->AddComponent<SpriteRenderer>();
        switch (i % 5) {
            case 0:
                Tweens::LocalMove(t, {1.0f, 2.0f, 0.0f}, 0.7f).SetLoops(-1, LoopType::Yoyo);
                break;
            case 1:
                Tweens::ScaleY(t, 0.8f, 0.5f).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo);
                break;
            case 2:
                Tweens::Fade(sprite, 0.0f, 0.4f).SetLoops(-1, LoopType::Yoyo).SetUpdate(true);
                break;
            case 3:
                Tweens::MaterialFloat(flash, "_FillPhase", 1.0f, 0.1f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
                break;
            case 4: {
                // A floating text: pop, settle, then drift and fade, warped by one ease.
                Sequence s = Tweens::NewSequence();
                s.Append(Tweens::Scale(t, 1.0f, 0.3f))
                    .Append(Tweens::Scale(t, 0.8f, 0.1f))
                    .Insert(0.5f, Tweens::LocalMoveY(t, 1.0f, 0.8f))
                    .Join(Tweens::Fade(sprite, 0.0f, 0.8f));
                s.SetEase(Ease::OutQuad).SetLoops(-1);
                made += 4;  // the sequence's own tweens
                continue;
            }
        }
        ++made;
        if (i % 7 == 0) {
            Tweens::Float(0.0f, 1.0f, 0.8f, [&sink](float v) { sink += v; }).SetLoops(-1);
            ++made;
        }
    }
    benchmark::DoNotOptimize(sink);
    return made;
}

void BM_Tweens(benchmark::State& state) {
    StartEngine();
    const int tweens = MakeTweens(kTweens);
    for (int i = 0; i < 3; ++i) Tweens::Step(kDelta, kDelta);  // everything started
    const long long before = g_allocations.load();
    for (auto _ : state) Tweens::Step(kDelta, kDelta);
    const double frames = static_cast<double>(state.iterations());
    state.counters["tweens"] = tweens;
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / frames;
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(tweens) * frames * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Engine::Shutdown();
}
BENCHMARK(BM_Tweens)->Unit(benchmark::kMicrosecond);

SkeletonData* LoadHero() {
    std::ifstream in(std::string(TAVO_BENCH_SOURCE_DIR) + "/content/Assets/ABAsset/Game/Skelm/hero1/hero1_SkeletonData.asset");
    const nlohmann::json doc = nlohmann::json::parse(in);
    return SkeletonData::FromJson(doc["fields"]["skeleton"], "hero1");
}

void BM_Skeletons(benchmark::State& state) {
    StartEngine();
    SkeletonData* data = LoadHero();
    for (int i = 0; i < kSkeletons; ++i) {
        auto* s = SceneObject::Create("unit")->AddComponent<SkeletonAnimation>();
        s->SetSkeletonData(data);
        s->Initialize(true);
        s->tracks().SetAnimation(0, i % 2 ? "idle" : "walk", true);
        s->tracks().SetAnimation(1, "accatk", true)->SetMixDuration(0.2f);
        s->tracks().complete.Add(Action<TrackEntry*>(s, [](TrackEntry*) {}));
    }
    for (int i = 0; i < 90; ++i) SkeletonSystem::Step(kDelta, kDelta);  // past the mixes and first completions
    std::vector<SkeletonDrawItem> items;
    items.reserve(16);
    const long long before = g_allocations.load();
    for (auto _ : state) SkeletonSystem::Step(kDelta, kDelta);
    const double frames = static_cast<double>(state.iterations());
    state.counters["skeletons"] = SkeletonSystem::skeletonCount();
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / frames;
    state.counters["us_per_skeleton"] = benchmark::Counter(static_cast<double>(kSkeletons) * frames * 1e-6,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Engine::Shutdown();
}
BENCHMARK(BM_Skeletons)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
