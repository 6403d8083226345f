// Sorting orders and depths: spans that grow with content, the re-basing of
// the following windows and layers, moves among siblings, and the
// sorting-layer name cache.
#include <functional>
#include <map>

#include "framework/ui/SortLayerUtil.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;

// One action of a scripted scenario. The key names the window in the test's map, so an Open must
// come before any other step with that key. For Move, the value is a target index, where 0 is the
// bottom and -1 the top.
struct Step {
    enum Kind { Open, Close, SetSort, Move } kind;
    std::string key;
    std::string layer;  // Open
    int value = 0;      // SetSort, Move
};

// Bases count upwards while depths go down. A new window takes 2 orders and 10 units of plane, so
// the second one starts at order 2 and z -10.
struct Expect {
    std::string name;  // a window key or a layer name
    int base;
    float depth;  // window: local z; layer: plane distance
};

// Capacities a window container should have reserved. They grow with the content but do not shrink
// with it: after one of two windows closes, the container still reports 4 and 20, and the
// following layer stays where it was.
struct ContainerExpect {
    std::string layer;
    int sortCapacity;
    float planeCapacity;
};

// A scenario with its expected layout. An empty list means that nothing is checked for that group.
struct SortCase {
    // Also serves as the generated test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::vector<Step> steps;
    std::vector<Expect> windows;
    std::vector<Expect> layers;
    std::vector<ContainerExpect> containers;
    std::string normalSortingLayer = "UI";
};

class SortOrder : public QuibFixture, public ::testing::WithParamInterface<SortCase> {
protected:
    // Leaves building the root to the test body.
    bool BuildRootInSetUp() const override { return false; }
};

// Runs the whole script first and checks afterwards, so the expectations describe the final layout
// and not the states in between.
TEST_P(SortOrder, LayoutAfterSteps) {
    const SortCase& c = GetParam();
    BuildRoot();
    // Has to happen before any window opens, so that the first re-basing already meets the
    // different sorting layer.
    if (c.normalSortingLayer != "UI") Layer("Normal")->SetSortLayerName(c.normalSortingLayer);
    std::map<std::string, UIWindow*> windows;
    for (const Step& s : c.steps) {
        switch (s.kind) {
            case Step::Open: windows[s.key] = Open(s.key, s.layer); break;
            // The closed window's pointer stays in the map, so a case must not list a closed
            // window in its expectations.
            case Step::Close: root->DoCloseUIWindow(windows[s.key], true); break;
            case Step::SetSort: windows[s.key]->SetSortCapacity(s.value); break;
            case Step::Move: windows[s.key]->SetWindowIndex(s.value); break;
        }
    }
    for (const Expect& e : c.windows) {
        SCOPED_TRACE(e.name);
        UIWindow* w = windows[e.name];
        EXPECT_EQ(w->sortOrderBase(), e.base);
        EXPECT_FLOAT_EQ(w->GetTransform()->localPosition().z, e.depth);
    }
    for (const Expect& e : c.layers) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(Layer(e.name)->sortOrderBase(), e.base);
        EXPECT_FLOAT_EQ(Layer(e.name)->planeDistance(), e.depth);
    }
    for (const ContainerExpect& e : c.containers) {
        SCOPED_TRACE(e.layer);
        EXPECT_EQ(Layer(e.layer)->GetWindowContainer()->sortCapacity(), e.sortCapacity);
        EXPECT_FLOAT_EQ(Layer(e.layer)->GetWindowContainer()->planeCapacity(), e.planeCapacity);
    }
}

// Each base is the previous base plus the previous capacity. When B grows to 5 orders, C starts at
// 2 + 5 = 7 and Top at 7 + 2 = 9, while the depths stay put because planes are counted separately.
// With A at capacity 0, B shares base 0, yet the container keeps its 4. In the last case Normal
// has another sorting layer: orders stop there and Top stays at 0 too, but the plane distances
// still move to -20.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortOrder,
    ::testing::Values(
        SortCase{"TwoWindowsPushTheFollowingLayers",
                 {{Step::Open, "A", "Bottom", 0}, {Step::Open, "B", "Bottom", 0}},
                 {{"A", 0, 0.0f}, {"B", 2, -10.0f}},
                 {{"Bottom", 0, 0.0f}, {"Normal", 4, -20.0f}, {"Top", 4, -20.0f}},
                 {{"Bottom", 4, 20.0f}, {"Normal", 0, 0.0f}}},
        SortCase{"ClosingTheFirstMovesTheNextButKeepsCapacities",
                 {{Step::Open, "A", "Bottom", 0}, {Step::Open, "B", "Bottom", 0}, {Step::Close, "A", "", 0}},
                 {{"B", 0, 0.0f}},
                 {{"Normal", 4, -20.0f}},
                 {{"Bottom", 4, 20.0f}}},
        SortCase{"MovingTheFirstToTheTop",
                 {{Step::Open, "A", "Normal", 0}, {Step::Open, "B", "Normal", 0}, {Step::Open, "C", "Normal", 0}, {Step::Move, "A", "", -1}},
                 {{"B", 0, 0.0f}, {"C", 2, -10.0f}, {"A", 4, -20.0f}},
                 {{"Top", 6, -30.0f}},
                 {{"Normal", 6, 30.0f}}},
        SortCase{"MovingTheLastToTheBottom",
                 {{Step::Open, "A", "Normal", 0}, {Step::Open, "B", "Normal", 0}, {Step::Open, "C", "Normal", 0}, {Step::Move, "C", "", 0}},
                 {{"C", 0, 0.0f}, {"A", 2, -10.0f}, {"B", 4, -20.0f}},
                 {},
                 {{"Normal", 6, 30.0f}}},
        SortCase{"GrowingAMiddleWindowRebasesTheRest",
                 {{Step::Open, "A", "Normal", 0}, {Step::Open, "B", "Normal", 0}, {Step::Open, "C", "Normal", 0}, {Step::SetSort, "B", "", 5}},
                 {{"A", 0, 0.0f}, {"B", 2, -10.0f}, {"C", 7, -20.0f}},
                 {{"Top", 9, -30.0f}},
                 {{"Normal", 9, 30.0f}}},
        SortCase{"SortCapacityZeroIsAccepted",
                 {{Step::Open, "A", "Normal", 0}, {Step::Open, "B", "Normal", 0}, {Step::SetSort, "A", "", 0}},
                 {{"A", 0, 0.0f}, {"B", 0, -10.0f}},
                 {},
                 {{"Normal", 4, 20.0f}}},
        SortCase{"AnotherSortingLayerStopsTheRebasing",
                 {{Step::Open, "A", "Bottom", 0}, {Step::Open, "B", "Bottom", 0}},
                 {{"B", 2, -10.0f}},
                 {{"Normal", 0, -20.0f}, {"Top", 0, -20.0f}},
                 {{"Bottom", 4, 20.0f}},
                 "Default"}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

using SortOrderMoves = QuibFixture;

// Moving A from the bottom to the top shifts B and C down by one. The reports come in the new list
// order, one per window, with no intermediate positions.
TEST_F(SortOrderMoves, EachIndexIsReportedOnceAndTheTransformTakesTheTargetsSiblingIndex) {
    UIWindow* a = Open("A");
    UIWindow* b = Open("B");
    UIWindow* c = Open("C");
    // Shared and captured by value, so a report that arrives after the test body, during teardown,
    // still has a list to write to.
    auto journal = std::make_shared<std::vector<std::pair<std::string, int>>>();
    auto& reports = *journal;
    for (UIWindow* w : {a, b, c})
        w->onWindowIndex().Add(
            Kiva::Action<UIWindow*, int>(this, [journal](UIWindow* x, int i) { journal->emplace_back(x->assetKey(), i); }, w));
    // Read before the move, because C's own sibling index may change with it.
    const int cSibling = c->GetTransform()->siblingIndex();
    a->SetWindowIndex(-1);
    EXPECT_EQ(reports, (std::vector<std::pair<std::string, int>>{{"B", 0}, {"C", 1}, {"A", 2}}));
    EXPECT_EQ(a->GetTransform()->siblingIndex(), cSibling);
    EXPECT_EQ(Layer("Normal")->GetWindowContainer()->GetWindowAtIndex(2), a);

    reports.clear();
    // A is already at 2, and the invalid index is no target at all. Neither call may count as a
    // move.
    a->SetWindowIndex(2);
    a->SetWindowIndex(UIWindow::InvalidWindowIndex);
    EXPECT_TRUE(reports.empty());
}

TEST_F(SortOrderMoves, PositionIsTakenAfterTheCleanUpOfInvalidEntries) {
    // A, X, B, C, D with X destroyed: moving C (index field 3, position 2 after
    // the clean-up) to the bottom must give C, A, B, D, with no window lost.
    UIWindow* a = Open("A");
    UIWindow* x = Open("X");
    UIWindow* b = Open("B");
    UIWindow* c = Open("C");
    UIWindow* d = Open("D");
    // Destroying the object directly bypasses the root's close, so the container keeps a dead
    // entry at index 1 until its next clean-up.
    Kiva::Object::DestroyNow(x->GetSceneObject());
    LogCapture log;
    // The clean-up shortens the list to A, B, C, D. Using C's stored index of 3 at that point
    // would pick D, so the position has to be looked up again.
    c->SetWindowIndex(0);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "Check INVALID ChildWindow:NULL at Index:1. Remove It.")) << log.Dump();
    auto& list = Layer("Normal")->GetWindowContainer()->childWindows();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].Get(), c);
    EXPECT_EQ(list[1].Get(), a);
    EXPECT_EQ(list[2].Get(), b);
    EXPECT_EQ(list[3].Get(), d);
    // The index fields must be rewritten along with the list, closing the gap that X left.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)]->windowIndex(), i);
}

// A negative capacity is logged and the old value kept; it is not clamped to 0.
TEST_F(SortOrderMoves, CapacityRefusalsAndTinyPlaneChanges) {
    UIWindow* a = Open("A");
    LogCapture log;
    a->SetSortCapacity(-1);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "SortCapacity:-1 is Less than 0.")) << log.Dump();
    EXPECT_EQ(a->sortCapacity(), 2);
    a->SetPlaneCapacity(-3.0f);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "PlaneCapacity:-3 is Less than 0.")) << log.Dump();
    // A change this small is treated as none. It is about five float steps above 10, and
    // EXPECT_FLOAT_EQ accepts four, so a stored change would fail the check below.
    a->SetPlaneCapacity(10.0f + 10.0f * 0.0000005f);
    EXPECT_FLOAT_EQ(a->planeCapacity(), 10.0f);
    EXPECT_FLOAT_EQ(Layer("Normal")->GetWindowContainer()->planeCapacity(), 10.0f);
}

// Growth inside a nested window has to travel outwards. P's own 2 orders plus its container's 2
// put Q at 4. When the child grows to 6, Q moves to 2 + 6 = 8, the layer's container reaches 8 + 2
// = 10, and Top starts there.
TEST_F(SortOrderMoves, NestedGrowthRelaysTheParentsSiblingsAndTheFollowingLayers) {
    UIWindow* p = Open("P");
    UIWindow* q = Open("Q");
    UIWindow* child = ZuQuib::OpenChildUIWindow("Child", p, nullptr);
    ASSERT_NE(child, nullptr);
    // The child starts after P's own orders, below P's own depth.
    EXPECT_EQ(child->sortOrderBase(), 2);
    EXPECT_FLOAT_EQ(child->GetTransform()->localPosition().z, -10.0f);
    EXPECT_EQ(p->GetWindowContainer()->sortCapacity(), 2);
    EXPECT_EQ(q->sortOrderBase(), 4);
    child->SetSortCapacity(6);
    EXPECT_EQ(p->GetWindowContainer()->sortCapacity(), 6);
    EXPECT_EQ(q->sortOrderBase(), 8);
    EXPECT_EQ(Layer("Normal")->GetWindowContainer()->sortCapacity(), 10);
    EXPECT_EQ(Layer("Top")->sortOrderBase(), 10);
}

using SortLayerNames = QuibFixture;

TEST_F(SortLayerNames, KnownNamesAreCachedUnknownNamesAreInvalid) {
    // The cache is static and outlives a single test, so it is emptied before its entries are
    // counted.
    SortLayerUtil::ClearCache();
    int id = 123;
    EXPECT_TRUE(SortLayerUtil::ConvertNameToID("UI", id));
    const int uiId = id;
    EXPECT_TRUE(SortLayerUtil::ConvertNameToID("UI", id));
    EXPECT_EQ(id, uiId);
    EXPECT_EQ(SortLayerUtil::cacheCount(), 1);
    EXPECT_FALSE(SortLayerUtil::ConvertNameToID("Nope", id));
    // A failed lookup must not hand back the default layer's id, or a caller that ignores the
    // result would quietly sort there.
    EXPECT_NE(id, Kiva::SortingLayer::kDefaultID);
    // Failures are not cached, so the count stays at 1.
    EXPECT_EQ(SortLayerUtil::cacheCount(), 1);
    // The cache answers for a layer the engine no longer knows, until cleared.
    ASSERT_TRUE(Kiva::SortingLayer::Configure({"Default"}));
    EXPECT_TRUE(SortLayerUtil::ConvertNameToID("UI", id));
    SortLayerUtil::ClearCache();
    EXPECT_FALSE(SortLayerUtil::ConvertNameToID("UI", id));
}

TEST_F(SortLayerNames, UnknownLayerNameLeavesTheLayersIdUnchanged) {
    UILayer* normal = Layer("Normal");
    const int before = normal->sortLayerID();
    // A name that cannot be resolved must not touch the id in use, so the layer keeps sorting
    // where it did.
    normal->SetSortLayerName("NoSuchLayer");
    EXPECT_EQ(normal->sortLayerID(), before);
    normal->SetSortLayerName("Default");
    EXPECT_EQ(normal->sortLayerID(), Kiva::SortingLayer::kDefaultID);
    EXPECT_EQ(normal->sortLayerName(), "Default");
}

}  // namespace
}  // namespace Tavo::Testing
