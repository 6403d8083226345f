// Cost of the UI toolkit on a screen of about 500 elements: nested canvases
// (one overriding sorting), layout groups, 100 text labels and a recycling
// list of 1,000 rows showing 12.
// - an idle frame (nothing dirty): the whole engine step, and the UI layout
//   phase alone; heap allocations per idle frame;
// - a frame after one label's text changed;
// - one raycast at a point (every hit, sorted).
// Heap allocations are counted by replacing the global allocator.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/main/Engine.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LoopListView.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace {
// Atomic because any thread may allocate; relaxed is enough, as only the total matters. It is
// constant-initialised, so it is ready even for allocations made by static constructors.
std::atomic<long long> g_allocations{0};
}

// The default array and nothrow forms forward here, so they are counted too. Direct malloc calls
// and over-aligned allocations are not.
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure, so a request for zero bytes asks
    // for one.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Memory comes from malloc above, so both the plain and the sized delete must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace Kiva;

// Anchors and pivot stay as created; callers that need others, such as the list content, set them
// afterwards.
RectTransform* Rect(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
    SceneObject* o = SceneObject::Create(name, true);
    RectTransform* rt = o->GetRectTransform();
    rt->SetParent(parent, false);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

// The raycaster goes on the same object as the canvas, so every canvas built here, nested ones
// included, takes part in raycasts.
Canvas* AddCanvas(Transform* at, int order, bool overrideSorting) {
    auto* c = at->GetSceneObject()->AddComponent<Canvas>();
    c->SetSortingOrder(order);
    c->SetOverrideSorting(overrideSorting);
    at->GetSceneObject()->AddComponent<GraphicRaycaster>();
    return c;
}

// `labels` holds just the 100 panel labels, not those of the list rows. `elements` is counted by
// hand while building, so new objects must be added to it or the filler loop will overshoot.
struct Screen500 {
    std::vector<Text*> labels;
    int elements = 0;
};

// Builds the screen; returns its labels.
Screen500 Build() {
    Screen500 s;
    SceneObject* root = SceneObject::Create("Root", true);
    AddCanvas(root->GetTransform(), 0, false);
    root->AddComponent<CanvasScaler>();
    SceneObject* es = SceneObject::Create("EventSystem");
    es->AddComponent<EventSystem>();
    es->AddComponent<PointerInputModule>();
    root->AddComponent<Image>();
    ++s.elements;

    // Four panels, each a nested canvas (the last overriding sorting) with a
    // vertical group of 5 rows of horizontal groups: 5 images and 5 labels per row.
    for (int p = 0; p < 4; ++p) {
        // Panel centres fall at x = -300, -100, 100 and 300; at 190 wide they leave gaps of 10.
        RectTransform* panel = Rect("Panel", root->GetTransform(), {-300.0f + 200.0f * static_cast<float>(p), 400}, {190, 800});
        AddCanvas(panel, p == 3 ? 10 : 0, p == 3);
        panel->GetSceneObject()->AddComponent<Image>();
        auto* col = panel->GetSceneObject()->AddComponent<VerticalLayoutGroup>();
        col->SetSpacing(4);
        ++s.elements;
        for (int r = 0; r < 5; ++r) {
            RectTransform* row = Rect("Row", panel, {0, 0}, {190, 150});
            row->GetSceneObject()->AddComponent<HorizontalLayoutGroup>();
            ++s.elements;
            for (int k = 0; k < 5; ++k) {
                RectTransform* cell = Rect("Cell", row, {0, 0}, {30, 150});
                cell->GetSceneObject()->AddComponent<Image>();
                RectTransform* lab = Rect("Label", cell, {0, 0}, {30, 40});
                auto* t = lab->GetSceneObject()->AddComponent<Text>();
                // The size is read before the push, so the number in the text equals the label's
                // index: labels[17] says "Label 17" and sits in panel 0, row 3, cell 2.
                t->SetText("Label " + std::to_string(s.labels.size()));
                t->SetFontSize(20);
                s.labels.push_back(t);
                // Each row adds 1 + 5 * 2 = 11 and each panel 1 + 5 * 11 = 56, so the four panels
                // and the root image come to 225.
                s.elements += 2;
            }
        }
    }
    // A recycling list of 1,000 rows of 100 showing 12 (viewport 1,200 high),
    // each row an image with a label.
    RectTransform* view = Rect("List", root->GetTransform(), {0, -350}, {900, 1200});
    view->GetSceneObject()->AddComponent<Image>();
    view->GetSceneObject()->AddComponent<RectMask2D>();
    RectTransform* content = Rect("Content", view, {0, 0}, {0, 0});
    // Anchored along the viewport's top edge with the pivot there too, so the content takes the
    // full width and extends downwards from the top.
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    RectTransform* tmpl = Rect("Row", content, {0, 0}, {0, 100});
    tmpl->SetAnchorMin({0, 1});
    tmpl->SetAnchorMax({1, 1});
    tmpl->GetSceneObject()->AddComponent<Image>();
    RectTransform* tl = Rect("Label", tmpl, {0, 0}, {800, 60});
    tl->GetSceneObject()->AddComponent<Text>();
    auto* scroll = view->GetSceneObject()->AddComponent<ScrollRect>();
    scroll->SetContent(content);
    auto* list = view->GetSceneObject()->AddComponent<LoopListView>();
    list->SetItemTemplates({tmpl->GetSceneObject()});
    list->SetRecycleMargin(0);
    // The name asked for is that of the template object. A recycled row still carries its former
    // text, so the label is set on every call; a null item is passed straight back.
    list->InitListView(1000, [](LoopListView& l, int index) -> LoopListItem* {
        LoopListItem* item = l.NewListViewItem("Row");
        if (item) item->GetSceneObject()->GetComponentInChildren<Text>()->SetText("Row " + std::to_string(index));
        return item;
    });
    // Must follow InitListView, because it counts the rows actually shown. With 12 it adds 26,
    // giving 251 and leaving 249 fillers.
    s.elements += 2 + 2 * list->shownItemCount();
    // Filler images to reach about 500 elements.
    while (s.elements < 500) {
        // The running count picks one of 50 columns, 20 apart from x = -500 to 480. After 50
        // fillers the columns repeat, so later ones lie on top of earlier ones.
        RectTransform* f = Rect("Filler", root->GetTransform(), {-500.0f + static_cast<float>(s.elements % 50) * 20.0f, 900}, {16, 16});
        f->GetSceneObject()->AddComponent<Image>();
        ++s.elements;
    }
    return s;
}

// Lets the first layout and other start-up work finish, so that it is not charged to the timed
// loops.
void Settle() {
    for (int i = 0; i < 5; ++i) Engine::Step(1.0 / 60.0);
}

void BM_IdleFrame(benchmark::State& state) {
    Engine::Start();
    Screen500 s = Build();
    Settle();
    // Both baselines are read after settling, so building the screen does not count towards the
    // results.
    const auto rebuilds = CanvasUpdate::drawListRebuildCount();
    const long long a0 = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        Engine::Step(1.0 / 60.0);
        ++frames;
    }
    // The right-hand side is evaluated before the counter's map entry is created, so that entry is
    // not counted as an allocation.
    state.counters["allocs/frame"] = static_cast<double>(g_allocations.load() - a0) / static_cast<double>(frames);
    // A total for the run, not per frame. Nothing is changed in the loop, so a value above zero
    // means some frames were not idle.
    state.counters["rebuilds"] = static_cast<double>(CanvasUpdate::drawListRebuildCount() - rebuilds);
    state.counters["elements"] = s.elements;
    Engine::Shutdown();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_IdleLayoutPhase(benchmark::State& state) {
    Engine::Start();
    Build();
    Settle();
    const long long a0 = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        // Runs the layout phase by itself, without the rest of the engine step, so the difference
        // from the idle frame shows what the other phases cost.
        CanvasUpdate::Run();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(g_allocations.load() - a0) / static_cast<double>(frames);
    Engine::Shutdown();
}
BENCHMARK(BM_IdleLayoutPhase)->Unit(benchmark::kMicrosecond);

void BM_FrameAfterOneTextChange(benchmark::State& state) {
    Engine::Start();
    Screen500 s = Build();
    Settle();
    int n = 0;
    for (auto _ : state) {
        // The label starts as "Label 17", so the longer text comes first and every iteration is a
        // real change, including the first. The two lengths alternate, and the time covers both
        // the setter and the frame.
        s.labels[17]->SetText((n++ & 1) ? "Label 17" : "A longer label 17");
        Engine::Step(1.0 / 60.0);
    }
    Engine::Shutdown();
}
BENCHMARK(BM_FrameAfterOneTextChange)->Unit(benchmark::kMicrosecond);

void BM_RaycastAtAPoint(benchmark::State& state) {
    Engine::Start();
    Build();
    Settle();
    std::vector<RaycastResult> hits;
    // Reserved before the baseline and reused by every call, so growing the result vector does not
    // show up in the allocation count.
    hits.reserve(64);
    // Taking (540, 960) as the screen centre, the list's offset of -350 gives (540, 610), the
    // middle of the list.
    const Vector2 point(540.0f, 960.0f - 350.0f);  // over the list
    const long long a0 = g_allocations.load();
    long long calls = 0;
    for (auto _ : state) {
        EventSystem::RaycastAllAt(point, hits);
        benchmark::DoNotOptimize(hits.data());
        ++calls;
    }
    // The size left by the last call, not a sum over all of them.
    state.counters["hits"] = static_cast<double>(hits.size());
    state.counters["allocs/call"] = static_cast<double>(g_allocations.load() - a0) / static_cast<double>(calls);
    Engine::Shutdown();
}
BENCHMARK(BM_RaycastAtAPoint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
