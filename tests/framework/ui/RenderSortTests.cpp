// Render sorting under windows: renderers and nested canvases inside a view
// follow their window's sorting orders; the draw-order comparisons are a
// consistent ordering.
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "framework/ui/QuibUtil.h"
#include "framework/ui/SortUnderUIWindow.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;

class RenderSort : public QuibFixture {
protected:
    // A view template "Panel" with a child holding `count` sprite renderers
    // (one per grandchild) and a SortRendererOrder.
    SortRendererOrder* AddSortedTemplate(int count, std::vector<int> offsets = {}) {
        // The template is inactive, so what is added to it does not wake there. The returned
        // sorter belongs to the template. Views are copies of it, so tests that check a running
        // sorter must fetch it from the window's view.
        Kiva::SceneObject* tpl = AddViewTemplate("Panel");
        Kiva::SceneObject* holder = Kiva::SceneObject::Create("Sprites", true);
        holder->GetTransform()->SetParent(tpl->GetTransform(), false);
        for (int i = 0; i < count; ++i) {
            Kiva::SceneObject* s = Kiva::SceneObject::Create("Sprite");
            s->GetTransform()->SetParent(holder->GetTransform(), false);
            // The -7 is a value no test expects, so a renderer that the sorter missed stands out
            // in the results.
            s->AddComponent<Kiva::SpriteRenderer>()->SetSortingOrder(-7);
        }
        auto* sorter = holder->AddComponent<SortRendererOrder>();
        sorter->m_OrderOffsets = std::move(offsets);
        return sorter;
    }
    // Gives the orders in the sequence in which the renderers are found under the view, which the
    // per-renderer checks rely on. The view must already be attached, as it is used without a null
    // check.
    static std::vector<int> Orders(UIWindow* w) {
        std::vector<Kiva::SpriteRenderer*> found;
        w->viewObject()->GetComponentsInChildren<Kiva::SpriteRenderer>(found);
        std::vector<int> orders;
        for (auto* r : found) orders.push_back(r->sortingOrder());
        return orders;
    }
};

TEST_F(RenderSort, RenderersFollowTheirWindowWhenItsOrderChanges) {
    AddSortedTemplate(1);
    UIWindow* a = Open("Panel");
    // No template exists for this key. The window is needed only as a neighbour above the first
    // one.
    UIWindow* b = Open("Other");
    Frames(2);
    ASSERT_NE(a->viewObject(), nullptr);
    EXPECT_EQ(Orders(a), std::vector<int>{a->sortOrderBase() + 1});
    // Kept so that the later check proves the base really changed. Without it, renderers that
    // never moved could still pass.
    const int before = a->sortOrderBase();
    // The index -1 means the last place, so the window is drawn over its siblings. The new base
    // reaches the renderers on the next frame.
    a->SetWindowIndex(-1);  // on top of b
    Frames(1);
    ASSERT_GT(a->sortOrderBase(), b->sortOrderBase());
    EXPECT_NE(a->sortOrderBase(), before);
    EXPECT_EQ(Orders(a), std::vector<int>{a->sortOrderBase() + 1});
    EXPECT_GE(a->sortCapacity(), 1);
}

TEST_F(RenderSort, PerRendererOffsetsAddToTheWindowBaseAndTheOffset) {
    // There is one offset for three renderers. The first gets base + 1 + 2 = base + 3, and the two
    // beyond the end of the list get base + 1 with nothing added.
    AddSortedTemplate(3, {2});
    UIWindow* w = Open("Panel");
    Frames(2);
    const int base = w->sortOrderBase();
    EXPECT_EQ(Orders(w), (std::vector<int>{base + 3, base + 1, base + 1}));
    // This is the view's own copy of the sorter, whose window and dirty flag can be checked. The
    // one on the template has no window.
    auto* sorter = w->viewObject()->GetComponentInChildren<SortRendererOrder>();
    EXPECT_EQ(sorter->parentUIWindow(), w);
    EXPECT_EQ(sorter->sortOrder(), base + 1);
    EXPECT_EQ(sorter->GetUsedSortCapacity(), 1);
    // A negative amount is ignored and leaves the dirty flag alone.
    sorter->SetSortOrderAmount(-1);
    EXPECT_FALSE(sorter->isDirty());
    EXPECT_EQ(sorter->sortOrderAmount(), 0);
    // The amount counts on top of the sorter's offset of 1, so the window has to reserve at least
    // 1 + 4 = 5 orders. It does so when the dirty flag is handled on the next frame.
    sorter->SetSortOrderAmount(4);
    EXPECT_TRUE(sorter->isDirty());
    Frames(1);
    EXPECT_GE(w->sortCapacity(), 5);
}

TEST_F(RenderSort, NestedCanvasTakesOverrideSortingAndTheWindowsOrder) {
    Kiva::SceneObject* tpl = AddViewTemplate("Panel");
    Kiva::SceneObject* nested = Kiva::SceneObject::Create("Nested", true);
    nested->GetTransform()->SetParent(tpl->GetTransform(), false);
    nested->AddComponent<Kiva::Canvas>();
    // The offset is set on the template and carried into the view, where the canvas ends at the
    // window's base + 2. The window must therefore reserve at least 2 orders.
    nested->AddComponent<SortCanvasOrder>()->_sortOrderOffset = 2;
    UIWindow* w = Open("Panel");
    Frames(2);
    auto* canvas = w->viewObject()->GetComponentInChildren<SortCanvasOrder>()->canvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->overrideSorting());
    EXPECT_EQ(canvas->sortingOrder(), w->sortOrderBase() + 2);
    EXPECT_GE(w->sortCapacity(), 2);
}

TEST_F(RenderSort, SortCanvasIsTheNearestOverridingCanvasOrTheTopmost) {
    Kiva::SceneObject* top = Kiva::SceneObject::Create("Root", true);
    auto* rootCanvas = top->AddComponent<Kiva::Canvas>();
    Kiva::SceneObject* mid = Kiva::SceneObject::Create("Mid", true);
    mid->GetTransform()->SetParent(top->GetTransform(), false);
    auto* midCanvas = mid->AddComponent<Kiva::Canvas>();
    Kiva::SceneObject* leaf = Kiva::SceneObject::Create("Leaf", true);
    leaf->GetTransform()->SetParent(mid->GetTransform(), false);
    auto* leafCanvas = leaf->AddComponent<Kiva::Canvas>();
    // No canvas in the chain overrides sorting yet, so the search runs up to the topmost. Once the
    // middle one overrides, it is nearer to the leaf and ends the search there.
    EXPECT_EQ(CanvasExt::GetSortCanvas(leafCanvas), rootCanvas);
    midCanvas->SetOverrideSorting(true);
    EXPECT_EQ(CanvasExt::GetSortCanvas(leafCanvas), midCanvas);
    EXPECT_EQ(CanvasExt::GetSortCanvas(nullptr), nullptr);
}

TEST_F(RenderSort, CanvasComparisonOrdersModesAndIsAntisymmetric) {
    auto make = [](const char* name, Kiva::RenderMode mode, int order) {
        auto* c = Kiva::SceneObject::Create(name, true)->AddComponent<Kiva::Canvas>();
        c->SetRenderMode(mode);
        c->SetSortingOrder(order);
        return c;
    };
    // The sorting orders fall from 100 through 50 to -10 while the expected sequence rises, so the
    // render mode has to be compared before the order.
    Kiva::Canvas* world = make("World", Kiva::RenderMode::WorldSpace, 100);
    Kiva::Canvas* camera = make("Camera", Kiva::RenderMode::ScreenSpaceCamera, 50);
    Kiva::Canvas* overlay = make("Overlay", Kiva::RenderMode::ScreenSpaceOverlay, -10);
    Kiva::Canvas* overlay2 = make("Overlay2", Kiva::RenderMode::ScreenSpaceOverlay, -10);
    EXPECT_LT(QuibUtil::CompareSortCanvas(world, camera), 0);
    EXPECT_LT(QuibUtil::CompareSortCanvas(camera, overlay), 0);
    EXPECT_LT(QuibUtil::CompareSortCanvas(overlay, overlay2), 0);  // equal orders: hierarchy
    // Null is among the candidates, so a missing canvas must also have a fixed place in the
    // ordering.
    const std::vector<Kiva::Canvas*> all = {nullptr, world, camera, overlay, overlay2};
    for (Kiva::Canvas* a : all)
        for (Kiva::Canvas* b : all) {
            const int ab = QuibUtil::CompareSortCanvas(a, b);
            const int ba = QuibUtil::CompareSortCanvas(b, a);
            // Only the signs are compared, since the size of the result means nothing. When both
            // are the same canvas, the sign must equal its own negative, which forces a result of
            // 0.
            EXPECT_EQ((ab > 0) - (ab < 0), -((ba > 0) - (ba < 0)));
        }
    // Layers: a missing layer sorts first whichever side it is on.
    UILayer* normal = Layer("Normal");
    EXPECT_EQ(QuibUtil::CompareSortUILayer(nullptr, nullptr), 0);
    EXPECT_LT(QuibUtil::CompareSortUILayer(nullptr, normal), 0);
    EXPECT_GT(QuibUtil::CompareSortUILayer(normal, nullptr), 0);
}

// Three renderers: two share one material, one has none. (Built in place:
// the sorter makes its copies when it wakes.)
TEST_F(RenderSort, RenderQueueSorterSharesOneCopyPerMaterial) {
    Kiva::Material* shared = Kiva::Material::Create("Sprites/Default", "Shared");
    Kiva::SceneObject* holder = Kiva::SceneObject::Create("Sprites", true);
    std::vector<Kiva::SpriteRenderer*> found;
    for (int i = 0; i < 3; ++i) {
        Kiva::SceneObject* s = Kiva::SceneObject::Create("Sprite");
        s->GetTransform()->SetParent(holder->GetTransform(), false);
        found.push_back(s->AddComponent<Kiva::SpriteRenderer>());
        // The first two share a material and the third has none, so the sorter has to reuse one
        // copy and also pass over a null.
        found.back()->SetSharedMaterial(i < 2 ? shared : nullptr);
    }
    // The sorter is added after its renderers because it looks for them when it wakes, and on this
    // active object that happens at once.
    auto* sorter = holder->AddComponent<SortRendererQueue>();
    Kiva::Material* copy = found[0]->sharedMaterial();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, shared);
    EXPECT_EQ(found[1]->sharedMaterial(), copy);
    EXPECT_EQ(found[2]->sharedMaterial(), nullptr);
    // Copies are looked up by the original material, not by the copy the renderers now hold.
    EXPECT_EQ(sorter->GetMaterialCloneData(shared)->instance.Get(), copy);
    sorter->UpdateRenderQueue(3100);
    EXPECT_EQ(copy->renderQueue(), 3100);
    // The original keeps its own queue, so renderers elsewhere that use the same material are not
    // affected.
    EXPECT_NE(shared->renderQueue(), 3100);
}

TEST_F(RenderSort, RenderQueueSorterGivesItsRenderersTheWindowBaseItself) {
    Kiva::SceneObject* tpl = AddViewTemplate("Panel");
    Kiva::SceneObject* holder = Kiva::SceneObject::Create("Sprites", true);
    holder->GetTransform()->SetParent(tpl->GetTransform(), false);
    for (int i = 0; i < 2; ++i) {
        Kiva::SceneObject* s = Kiva::SceneObject::Create("Sprite");
        s->GetTransform()->SetParent(holder->GetTransform(), false);
        // The 99 would show up in the result if the sorter left a renderer's order alone.
        s->AddComponent<Kiva::SpriteRenderer>()->SetSortingOrder(99);
    }
    holder->AddComponent<SortRendererQueue>()->_matRenderQueue = 3100;
    Open("Normal");  // an earlier window, so the base is not 0
    UIWindow* w = Open("Panel");
    Frames(2);
    ASSERT_GT(w->sortOrderBase(), 0);
    // Both renderers get the base with nothing added, unlike under SortRendererOrder, where they
    // start at base + 1.
    EXPECT_EQ(Orders(w), (std::vector<int>{w->sortOrderBase(), w->sortOrderBase()}));
}

// A view is a copy of its template: the sorter wakes inside the copy, before
// the engine has marked the copy's children active.
TEST_F(RenderSort, RenderQueueSorterInsideAViewCopiesTheMaterialsOfItsActiveChildren) {
    Kiva::RegisterRenderComponents();  // the copy takes the renderers' materials
    Kiva::Material* shared = Kiva::Material::Create("Sprites/Default", "Shared");
    Kiva::SceneObject* tpl = AddViewTemplate("Panel");
    Kiva::SceneObject* holder = Kiva::SceneObject::Create("Sprites", true);
    holder->GetTransform()->SetParent(tpl->GetTransform(), false);
    for (int i = 0; i < 3; ++i) {
        Kiva::SceneObject* s = Kiva::SceneObject::Create(i < 2 ? "Sprite" : "Hidden");
        s->GetTransform()->SetParent(holder->GetTransform(), false);
        s->AddComponent<Kiva::SpriteRenderer>()->SetSharedMaterial(shared);
        // The third child is switched off in the template, so it is also inactive in the view when
        // the sorter gathers its renderers.
        s->SetActive(i < 2);
    }
    holder->AddComponent<SortRendererQueue>()->_matRenderQueue = 3100;
    UIWindow* w = Open("Panel");
    Frames(2);
    ASSERT_NE(w->viewObject(), nullptr);
    std::vector<Kiva::SpriteRenderer*> found;
    // The true brings in inactive children as well. Without it the hidden renderer would be
    // missing and its material could not be checked.
    w->viewObject()->GetComponentsInChildren<Kiva::SpriteRenderer>(found, true);
    ASSERT_EQ(found.size(), 3u);
    Kiva::Material* copy = found[0]->sharedMaterial();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, shared);
    EXPECT_EQ(found[1]->sharedMaterial(), copy);
    EXPECT_EQ(copy->renderQueue(), 3100);
    EXPECT_EQ(found[2]->sharedMaterial(), shared) << "an inactive child is not among the targets";
}

TEST_F(RenderSort, RenderQueueOutsideItsRangeIsRefusedWithItsMessage) {
    Kiva::SceneObject* tpl = AddViewTemplate("Panel");
    Kiva::SceneObject* holder = Kiva::SceneObject::Create("Queued", true);
    holder->GetTransform()->SetParent(tpl->GetTransform(), false);
    holder->AddComponent<SortRendererQueue>();  // left at the default -1
    // The capture has to begin before the window opens, because the first message comes from the
    // view's own start with the default queue of -1.
    LogCapture log;
    UIWindow* w = Open("Panel");
    Frames(2);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "UpdateRenderQueue:Queued(Clone) Fail, Invalid Queue Value:-1") ||
                log.Contains(Kiva::LogType::Error, "Fail, Invalid Queue Value:-1"))
        << log.Dump();
    auto* sorter = w->viewObject()->GetComponentInChildren<SortRendererQueue>();
    // The steps build on one another, as a refused value leaves the last accepted one in place:
    // 5000 is taken, 5001 and -1 are refused and leave 5000, then 0 is taken. Both ends of the
    // range, 0 and 5000, are therefore allowed.
    const std::vector<std::pair<int, int>> cases = {{5000, 5000}, {5001, 5000}, {-1, 5000}, {0, 0}};
    for (auto [queue, kept] : cases) {
        sorter->UpdateRenderQueue(queue);
        EXPECT_EQ(sorter->matRenderQueue(), kept) << queue;
    }
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "Fail, Invalid Queue Value:5001")) << log.Dump();
}

}  // namespace
}  // namespace Tavo::Testing

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;

class RenderSortReopen : public QuibFixture {};

TEST_F(RenderSortReopen, AViewReopenedInItsRecycledWindowIsVisibleAgain) {
    Kiva::SceneObject* tpl = AddViewTemplate("Panel");
    Kiva::SceneObject* holder = Kiva::SceneObject::Create("Sprites", true);
    holder->GetTransform()->SetParent(tpl->GetTransform(), false);
    // The sprite is created and attached in one statement, so no pointer to it is kept and the
    // next line reaches it as the holder's first child.
    Kiva::SceneObject::Create("Sprite")->GetTransform()->SetParent(holder->GetTransform(), false);
    holder->GetTransform()->child(0)->GetSceneObject()->AddComponent<Kiva::SpriteRenderer>();
    holder->AddComponent<SortRendererOrder>();
    UIWindow* first = Open("Panel");
    Frames(2);
    ASSERT_NE(first->viewObject(), nullptr);
    // The number is copied now because the same window object is used again, and after the
    // reopening it would report the new one.
    const int firstId = first->internalID();
    ZuQuib::ClosePanelUIWindow("Panel");
    // These frames let the close finish and the window return to its pool. Only then can the next
    // opening receive the same object.
    Frames(3);
    UIWindow* again = Open("Panel");
    Frames(3);
    ASSERT_NE(again->viewObject(), nullptr);
    EXPECT_NE(again->internalID(), firstId) << "a new opening";
    EXPECT_EQ(again, first) << "the window object is the recycled one";
    std::vector<Kiva::SpriteRenderer*> found;
    // Inactive children are included, so a renderer that stayed hidden is still found and fails on
    // its enabled flag rather than on the count.
    again->viewObject()->GetComponentsInChildren<Kiva::SpriteRenderer>(found, true);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0]->enabled()) << "the renderer follows the window's visibility again";
    // The order is checked against the base of the new opening, so a value left over from the
    // first one does not pass if the base has changed.
    EXPECT_EQ(found[0]->sortingOrder(), again->sortOrderBase() + 1);
}

}  // namespace
}  // namespace Tavo::Testing
