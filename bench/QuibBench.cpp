// Cost of the window framework on the game's road: 50 panels opened in a row
// through the facade and shown by the next pump (views from their pools after
// the first round), then closed and recycled by the next pump.
// Reported per panel: open (call + attach of its view) and close (call +
// recycling of its window).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/main/Engine.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "framework/ui/Quib.h"
#include "framework/ui/UILayer.h"
#include "framework/ui/UIPanelViewBase.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/UIWindow.h"
#include "framework/ui/ZuQuib.h"

namespace {

using namespace Zu::Vantor::Quib;

constexpr int kPanels = 50;

struct Scene {
    UIRoot* root = nullptr;
    std::vector<std::string> keys;

    Scene() {
        Kiva::Log::SetConsoleEnabled(false);
        Install();
        Kiva::SortingLayer::Configure({"Default", "UI"});
        Kiva::Engine::Start();
        Kiva::SceneObject* go = Kiva::SceneObject::Create("UIRoot", true);
        go->SetActive(false);
        for (const char* name : {"Bottom", "Normal", "Top", "Tutorial", "Tip"}) {
            Kiva::SceneObject* l = Kiva::SceneObject::Create(name, true);
            l->GetTransform()->SetParent(go->GetTransform(), false);
            l->AddComponent<Kiva::Canvas>()->SetOverrideSorting(true);
            auto* layer = l->AddComponent<UILayer>();
            layer->_overrideSorting = true;
            layer->_sortLayerName = "UI";
        }
        root = go->AddComponent<UIRoot>();
        go->SetActive(true);
        // A panel template as the content has them: a canvas, a raycaster, the view.
        for (int i = 0; i < kPanels; ++i) {
            keys.push_back("Panel" + std::to_string(i));
            Kiva::SceneObject* t = Kiva::SceneObject::Create(keys.back(), true);
            t->SetActive(false);
            t->AddComponent<Kiva::Canvas>()->SetOverrideSorting(true);
            t->AddComponent<Kiva::GraphicRaycaster>();
            t->AddComponent<Tavo::Game::UIPanelView>();
            root->NewGameObjectPoolFromInstance(keys.back(), t);
        }
        RoundTrip();  // fills the window and view pools
    }
    ~Scene() { Kiva::Engine::Shutdown(); }

    void OpenAll() {
        for (const auto& k : keys) ZuQuib::GetOrOpenPanelUIWindow(k);
        Kiva::Engine::Step(1.0 / 60.0);
    }
    void CloseAll() {
        for (const auto& k : keys) ZuQuib::ClosePanelUIWindow(k);
        Kiva::Engine::Step(1.0 / 60.0);
    }
    void RoundTrip() {
        OpenAll();
        CloseAll();
    }
};

void BM_PooledOpen(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.OpenAll();
        state.PauseTiming();
        scene.CloseAll();
        state.ResumeTiming();
    }
    state.counters["per_open"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kPanels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PooledOpen)->Unit(benchmark::kMicrosecond);

void BM_Close(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.OpenAll();
        state.ResumeTiming();
        scene.CloseAll();
    }
    state.counters["per_close"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kPanels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Close)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
