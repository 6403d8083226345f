// The software renderer, headless: a scene of 300 moving sprites, 40 text
// labels and a scrolling list (a clipped viewport of 30 rows, each an icon
// and a label), one frame per iteration (the engine's step, whose layout
// phase rebuilds what moved, then the renderer's frame). The Time column is
// ms per frame, at 1080 x 1920 and at 540 x 960.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Random.h"
#include "engine/main/Engine.h"
#include "engine/os/Application.h"
#include "engine/os/Screen.h"
#include "engine/platform/sdl/FontLibrary.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/platform/sdl/SdlTextMeasurer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"

using namespace Kiva;

namespace {

// The atlas, the fonts and the engine's content path all start from this one folder, so they have
// to move together.
const std::filesystem::path kContent = std::filesystem::path(TAVO_SOURCE_DIR) / "content";

// Both anchors sit at the parent's centre, so `size` is the rect's real size rather than a margin,
// and `centre` is an offset from the parent's middle with y upwards.
RectTransform* MakeRect(const char* name, Transform* parent, Vector2 centre, Vector2 size) {
    SceneObject* o = SceneObject::Create(name, true);
    auto* rt = o->GetRectTransform();
    rt->SetParent(parent, false);
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(centre);
    return rt;
}

Text* MakeLabel(Transform* parent, Vector2 centre, Vector2 size, const std::string& text, int fontSize) {
    auto* t = MakeRect("label", parent, centre, size)->GetSceneObject()->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(fontSize);
    t->SetColor(Color{0.1f, 0.1f, 0.1f, 1.0f});
    return t;
}

// Only the atlas is owned here. The movers and the list content are borrowed pointers to objects
// the engine holds, so they must not be used after Engine::Shutdown.
struct Scene {
    std::unique_ptr<SpriteAtlas> atlas;
    std::vector<Transform*> movers;
    RectTransform* listContent = nullptr;
};

// Needs a started engine and the screen size already set. Objects are created in the engine's
// scene; `s` only keeps what the frame loop moves and what must be released by hand.
void BuildScene(Scene& s) {
    std::ifstream in(kContent / "Assets/ABAsset/SpriteAtls/GameAtlas.spriteatlasv2");
    std::string error;
    s.atlas = SpriteAtlas::FromJson(nlohmann::json::parse(in), "GameAtlas", error);
    const auto sprite = [&](const std::string& name) { return s.atlas->GetSprite(name); };

    SceneObject* camObj = SceneObject::Create("Main Camera");
    auto* cam = camObj->AddComponent<Camera>();
    // The size is half the visible height: 1920 / 100 = 19.2 units, halved to 9.6. The half width
    // at 9:16 is 5.4, so units placed within x ±5 and y ±9 start in view.
    cam->SetOrthoSize(9.6f);  // 1920 pixels at 100 per unit
    camObj->GetTransform()->SetPosition({0.0f, 0.0f, -10.0f});

    SceneObject* bg = SceneObject::Create("background");
    auto* bgr = bg->AddComponent<SpriteRenderer>();
    bgr->SetSprite(sprite("Bg_1"));
    bg->GetTransform()->SetLocalScale({4.0f, 4.0f, 1.0f});
    bgr->SetSortingOrder(-10);

    // A fixed seed gives the same unit positions in every run and at both resolutions, which keeps
    // the timings comparable.
    Random::InitState(7);
    const char* kinds[] = {"Unit_10001", "Unit_10002", "Unit_30001", "Unit_30005", "hero3", "monster2", "Unit_20002", "Terrain_40001"};
    for (int i = 0; i < 300; ++i) {
        SceneObject* o = SceneObject::Create("unit");
        auto* r = o->AddComponent<SpriteRenderer>();
        r->SetSprite(sprite(kinds[i % 8]));
        // Eight sprites against five sorting orders share no factor, so the units go through all
        // 40 pairings before repeating.
        r->SetSortingOrder(i % 5);
        o->GetTransform()->SetPosition({Random::Range(-5.0f, 5.0f), Random::Range(-9.0f, 9.0f), 0.0f});
        s.movers.push_back(o->GetTransform());
    }

    // UI at the 1080 x 1920 reference, scaled to the screen.
    SceneObject* co = SceneObject::Create("Canvas", true);
    co->AddComponent<Canvas>();
    auto* scaler = co->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
    // 540 x 960 is exactly half the reference on both axes, so the same layout fits both screens
    // without any change of proportions.
    scaler->SetReferenceResolution({1080.0f, 1920.0f});
    Transform* root = co->GetTransform();
    for (int i = 0; i < 40; ++i) {
        // Four columns at x = -360, -120, 120 and 360, and ten rows from y = 880 down to 340.
        // Boxes of 230 x 50 in steps of 240 x 60 do not overlap, and they stay above the list,
        // whose top edge is at -500 + 350 = -150.
        const float x = -360.0f + float(i % 4) * 240.0f, y = 880.0f - float(i / 4) * 60.0f;
        MakeLabel(root, {x, y}, {230.0f, 50.0f}, i % 2 ? "Wave " + std::to_string(i) + " 波次" : "金币 +" + std::to_string(i * 10), 30);
    }
    RectTransform* viewport = MakeRect("viewport", root, {0.0f, -500.0f}, {900.0f, 700.0f});
    viewport->GetSceneObject()->AddComponent<RectMask2D>();
    auto* panel = viewport->GetSceneObject()->AddComponent<Image>();
    panel->SetSprite(sprite("UI_Panel"));
    panel->SetType(ImageType::Sliced);
    s.listContent = MakeRect("content", viewport, {0.0f, 0.0f}, {900.0f, 30 * 110.0f});
    for (int i = 0; i < 30; ++i) {
        // Positions count from the content's centre: half of 3300 is 1650, less half a step, so
        // row 0 is at 1595 and row 29 at -1595. A row is 100 high in a step of 110, leaving gaps
        // of 10.
        const float y = 30 * 55.0f - 55.0f - float(i) * 110.0f;
        auto* row = MakeRect("row", s.listContent, {0.0f, y}, {860.0f, 100.0f})->GetSceneObject()->AddComponent<Image>();
        row->SetSprite(sprite("Item_Bg"));
        row->SetType(ImageType::Sliced);
        auto* icon = MakeRect("icon", row->GetTransform(), {-370.0f, 0.0f}, {90.0f, 90.0f})->GetSceneObject()->AddComponent<Image>();
        icon->SetSprite(sprite(kinds[i % 8]));
        MakeLabel(row->GetTransform(), {60.0f, 0.0f}, {700.0f, 60.0f}, "第 " + std::to_string(i + 1) + " 行 Row " + std::to_string(i + 1), 36);
    }
}

// The library may call this several times while it looks for an iteration count, so each call
// builds the whole scene and takes it down again.
void BM_RenderFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Application::SetContentPath(kContent);
    RegisterRenderComponents();
    Screen::SetSize(w, h);
    FontLibrary fonts(kContent);
    // The measurer is built on the local `fonts`, so it is taken out again at the end, before
    // `fonts` goes out of scope.
    TextMeasurer::Install(std::make_unique<SdlTextMeasurer>(fonts));
    Engine::Start();
    auto renderer = SdlRenderer::Create(w, h);
    renderer->SetFonts(&fonts);
    Scene scene;
    BuildScene(scene);
    HeadlessRunner(1.0 / 60.0).RunFrames(2);
    renderer->RenderFrame();  // first frame: textures uploaded, glyphs rasterised
    // Baseline taken after the warm-up frame, so the counter at the end reports only glyphs
    // rasterised inside the loop.
    const int glyphs = renderer->glyphsRasterised();
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        // Each unit sways with its own phase and climbs 0.01 per frame, so every unit's transform
        // changes in every frame.
        for (std::size_t i = 0; i < scene.movers.size(); ++i) scene.movers[i]->Translate({0.01f * std::sin(t + float(i)), 0.01f, 0.0f});
        // 120 units a second is 2 per frame; the list jumps back to its start after 1500 / 120 =
        // 12.5 simulated seconds, or 750 frames.
        scene.listContent->SetAnchoredPosition({0.0f, std::fmod(t * 120.0f, 1500.0f)});
        // The step must come before the render, since its layout phase rebuilds what the two moves
        // above changed.
        Engine::Step(1.0 / 60.0);
        renderer->RenderFrame();
    }
    // Outside the timed loop, so writing the image costs the result nothing. The width in the name
    // keeps the two resolutions from overwriting each other.
    if (const char* dump = std::getenv("TAVO_DUMP_FRAMES"))
        renderer->SavePng(std::string(dump) + "/render_bench_" + std::to_string(w) + ".png");
    state.counters["draw_calls"] = renderer->lastFrameStats().drawCalls;
    state.counters["glyphs_rasterised_while_running"] = renderer->glyphsRasterised() - glyphs;
    // The renderer goes first, while the fonts and the sprites it was given still exist.
    renderer.reset();
    scene.atlas.reset();  // its sprites go while the engine still runs
    Engine::Shutdown();
    TextMeasurer::Install(nullptr);
    Screen::Reset();
}

}  // namespace

// Iterations are judged by wall time instead of the CPU time of the calling thread.
BENCHMARK(BM_RenderFrame)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
