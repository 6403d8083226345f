// Scene-object and transform utilities: breadth-first child search, hierarchy
// paths and ordering, layout-rectangle sizing, child caches, component
// searches and object lifetime helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/render/Camera.h"
#include "framework/base/CameraUtil.h"
#include "framework/base/ChildCache.h"
#include "framework/base/ComponentExt.h"
#include "framework/base/DontDestroyBehaviour.h"
#include "framework/base/GameObjectExt.h"
#include "framework/base/GameObjectUtil.h"
#include "framework/base/InEditorUtil.h"
#include "framework/base/KivaObjectExt.h"
#include "framework/base/KivaObjectUtil.h"
#include "framework/base/LayerMaskUtil.h"
#include "framework/base/RootObject.h"
#include "framework/base/TransformExt.h"
#include "framework/base/TransformUtil.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;
using namespace Zu::Vantor;
using Tavo::Testing::EngineFixture;
using Tavo::Testing::LogCapture;

namespace scene_util_tests {
// Two component types without behaviour of their own. A search for one must not return the other,
// and objects carry them only where a test adds them.
class Marker : public ScriptBehaviour {};
class OtherMarker : public ScriptBehaviour {};
}  // namespace scene_util_tests

namespace {

using scene_util_tests::Marker;
using scene_util_tests::OtherMarker;

constexpr const char* kPersistentSceneName = "Persistent";

// Builds a tree from slash paths ("root/A/B"): missing parents are created in
// order, so sibling order is the order of first mention.
class TreeFixture : public EngineFixture {
protected:
    // Works from the end of the path: for "root/A/B" it first gets "root/A", which in turn gets
    // "root", and then creates B below A. The path stays the key even after an object is moved, so
    // the same call still returns it from its new place. The map is not updated when an object is
    // destroyed, so do not ask for that path again.
    Transform* Node(const std::string& path) {
        if (auto it = nodes_.find(path); it != nodes_.end()) return it->second;
        const auto slash = path.rfind('/');
        Transform* parent = slash == std::string::npos ? nullptr : Node(path.substr(0, slash));
        SceneObject* go = SceneObject::Create(slash == std::string::npos ? path : path.substr(slash + 1));
        // Passing false keeps the local values, so a new node sits at its parent's origin.
        if (parent) go->GetTransform()->SetParent(parent, false);
        return nodes_[path] = go->GetTransform();
    }
    // Full path of `t` from its top-level object, or "null".
    static std::string PathOf(const Transform* t) {
        // Null is handled first, because GetPathInHierarchy gives an empty optional for it and
        // that must not be dereferenced.
        if (!t) return "null";
        return *TransformExt::GetPathInHierarchy(t);
    }

    // GoogleTest builds a new fixture for each test, so the map starts empty each time.
    std::map<std::string, Transform*> nodes_;
};

// root
// ├─ A ─ B ─ X
// │  └─ Ab
// ├─ C ─ B ─ Y
// ├─ Hidden (inactive) ─ Z
// └─ D ─ X
class FindTreeTest : public TreeFixture {
protected:
    // The order of these paths fixes the child order under root: A 0, C 1, Hidden 2, D 3. The
    // comparison test below expects numbers built from these indices, so a path added in the
    // middle would change them.
    void SetUp() override {
        TreeFixture::SetUp();
        for (const char* p : {"root/A/B/X", "root/A/Ab", "root/C/B/Y", "root/Hidden/Z", "root/D/X"}) Node(p);
        // Z itself stays active and is hidden only through its parent, which lets the search rows
        // tell the two cases apart.
        Node("root/Hidden")->GetSceneObject()->SetActive(false);
    }
};

// For "X" the first level A, C, Hidden, D has no match. The next level is B, Ab, B, Z, X, so D's X
// is found before the deeper one under A/B.
TEST_F(FindTreeTest, FindDeepChildSearchesBreadthFirstByNameOrPath) {
    struct Case {
        const char* name;
        bool needActive;
        const char* expected;  // full path, or "null"
    };
    const Case cases[] = {
        {"X", false, "root/D/X"},          // the shallower match wins over the one met first depth-first
        {"B", false, "root/A/B"},          // at equal depth, the first in child order
        {"Y", false, "root/C/B/Y"},
        {"A/B", false, "root/A/B"},
        {"C/B", false, "root/C/B"},        // not A/B: the path names the branch
        {"C/B/Y", false, "root/C/B/Y"},
        {"B/Y", false, "null"},            // a path is relative to xf, not a suffix
        {"A/Ab", false, "root/A/Ab"},
        {"A/X", false, "null"},
        {"Z", false, "root/Hidden/Z"},
        {"Z", true, "null"},               // nothing below an inactive object
        {"Hidden/Z", true, "null"},
        {"Hidden", true, "null"},
        {"root", false, "null"},           // xf itself is not a candidate
        {"", false, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.needActive ? " (active only)" : ""));
        EXPECT_EQ(PathOf(TransformExt::FindDeepChild(Node("root"), c.name, c.needActive)), c.expected);
    }
    // A null start gives null, so callers need not test it first.
    EXPECT_EQ(TransformExt::FindDeepChild(nullptr, "X"), nullptr);
    // The ComponentExt form takes a component and searches below that component's own transform.
    EXPECT_EQ(PathOf(ComponentExt::FindDeepChild(Node("root/C"), "Y")), "root/C/B/Y");
}

// An empty text and a missing value mean different things: "" says that xf is the root itself,
// while nullopt says that the root is not above xf or that xf is null.
TEST_F(FindTreeTest, GetPathInHierarchyIsRelativeToRoot) {
    struct Case {
        const char* xf;
        const char* root;  // nullptr: no root
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"root/A/B/X", "root", "A/B/X"},
        {"root/A/B/X", "root/A", "B/X"},
        {"root/A/B/X", "root/A/B", "X"},
        {"root/A/B/X", "root/A/B/X", ""},
        {"root/A/B/X", nullptr, "root/A/B/X"},
        {"root", nullptr, "root"},
        {"root/A/B/X", "root/C", std::nullopt},
        {"root/A", "root/A/B", std::nullopt},  // a descendant is not above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xf) + " from " + (c.root ? c.root : "(none)"));
        EXPECT_EQ(TransformExt::GetPathInHierarchy(Node(c.xf), c.root ? Node(c.root) : nullptr), c.expected);
    }
    EXPECT_EQ(TransformExt::GetPathInHierarchy(nullptr, Node("root")), std::nullopt);
}

// An object counts as its own ancestor. The two calls take their arguments in opposite order:
// IsAncestor has the lower object first, IsDescendant the upper one.
TEST_F(FindTreeTest, AncestryAndHierarchyLevel) {
    Transform* x = Node("root/A/B/X");
    EXPECT_TRUE(TransformExt::IsAncestor(x, x));
    EXPECT_TRUE(TransformExt::IsAncestor(x, Node("root")));
    EXPECT_FALSE(TransformExt::IsAncestor(x, Node("root/C")));
    EXPECT_FALSE(TransformExt::IsAncestor(x, nullptr));
    EXPECT_TRUE(TransformExt::IsDescendant(Node("root/A"), x));
    EXPECT_FALSE(TransformExt::IsDescendant(nullptr, x));
    EXPECT_EQ(TransformExt::GetTopAncestor(x), Node("root"));
    EXPECT_EQ(TransformExt::GetTopAncestor(Node("root")), Node("root"));
    // Levels count the object itself, so a top-level object is at 1 and root, A, B, X puts X at 4.
    // This leaves 0 for null.
    EXPECT_EQ(TransformUtil::GetHierarchyLevel(Node("root")), 1);
    EXPECT_EQ(TransformUtil::GetHierarchyLevel(x), 4);
    EXPECT_EQ(TransformUtil::GetHierarchyLevel(nullptr), 0);
}

// The sign gives the order and the size comes from the sibling indices at the first level that
// differs. D/X against A/B/X is decided under root by 3 - 0 = 3. For Ab against its parent A, the
// index 1 plus 1 gives 2.
TEST_F(FindTreeTest, CompareHierarchyOrdersDepthFirst) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"root/A", "root/A", 0},
        {"root/A", "root/C", -1},           // siblings: difference of sibling indices
        {"root/D", "root/A", 3},
        {"root", "root/A/B", -1},           // an ancestor comes first: -(b's index below it + 1)
        {"root/C/B/Y", "root/C", 1},        // a descendant comes later: a's index below it + 1
        {"root/A/B/X", "root/A", 1},
        {"root/A/Ab", "root/A", 2},
        {"root/A/B/X", "root/C/B", -1},     // first differing level decides
        {"root/D/X", "root/A/B/X", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(TransformUtil::CompareHierarchy(Node(c.a), Node(c.b)), c.expected);
        // The inverted comparison with swapped arguments must give the very same number, not just
        // the same sign.
        EXPECT_EQ(TransformUtil::CompareInvertHierarchy(Node(c.b), Node(c.a)), c.expected);
    }
    Node("other/K");  // a second top-level object
    // Between two top-level objects just the sign is checked; the one created first comes first,
    // whatever the depth of the nodes compared.
    EXPECT_LT(TransformUtil::CompareHierarchy(Node("root/D/X"), Node("other/K")), 0);
}

TEST_F(FindTreeTest, SortingByCompareHierarchyGivesPreorder) {
    Node("other/K");
    std::vector<Transform*> preorder;
    // The stack is emptied from its end, so root goes in last to be visited first.
    std::vector<Transform*> stack{Node("other"), Node("root")};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        preorder.push_back(t);
        // Children are pushed in reverse, so the first child is on top and its whole subtree is
        // listed before the next sibling. The result starts root, A, B, X, Ab, C.
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
    std::vector<Transform*> shuffled = preorder;
    // The fixed seed makes a failure repeatable with the same standard library.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    // std::sort needs a consistent strict ordering. A comparison that contradicted itself between
    // ancestors, siblings and separate trees would make the call undefined, not just misorder the
    // result.
    std::sort(shuffled.begin(), shuffled.end(),
              [](Transform* a, Transform* b) { return TransformUtil::CompareHierarchy(a, b) < 0; });
    EXPECT_EQ(shuffled, preorder);
}

// Layout rectangles -------------------------------------------------------------

class RectTest : public EngineFixture {};

// The size delta is the wanted size minus the part of the parent that the anchors span. With
// half-width anchors, x is 300 - 400 * 0.5 = 100, while y spans nothing and stays 200.
TEST_F(RectTest, SetRectSizeGivesTheWantedSizeWhateverTheAnchors) {
    struct Case {
        const char* label;
        bool parentIsRect;
        Vector2 anchorMin, anchorMax;
        Vector2 wanted;
        Vector2 expectedSizeDelta;
    };
    const Case cases[] = {
        {"stretched to a 400 x 300 parent", true, {0, 0}, {1, 1}, {300, 200}, {-100, -100}},
        {"point anchors", true, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 200}, {300, 200}},
        {"half-width stretch", true, {0, 0.5f}, {0.5f, 0.5f}, {300, 200}, {100, 200}},
        {"bigger than the parent", true, {0, 0}, {1, 1}, {500, 350}, {100, 50}},
        {"parent without rectangle", false, {0, 0}, {1, 1}, {300, 200}, {300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The second argument asks for a layout rectangle; without it the parent has a plain
        // transform and contributes no size.
        SceneObject* parent = SceneObject::Create("Parent", c.parentIsRect);
        if (c.parentIsRect) parent->GetRectTransform()->SetSizeDelta({400, 300});
        SceneObject* child = SceneObject::Create("Child", true);
        child->GetTransform()->SetParent(parent->GetTransform(), false);
        RectTransform* rt = child->GetRectTransform();
        // The anchors are set before the size, because SetRectSize works out the delta from the
        // anchors it finds.
        rt->SetAnchorMin(c.anchorMin);
        rt->SetAnchorMax(c.anchorMax);

        TransformExt::SetRectSize(rt, c.wanted);
        EXPECT_EQ(rt->sizeDelta(), c.expectedSizeDelta);
        if (c.parentIsRect) {
            EXPECT_EQ(TransformExt::GetRectSize(rt), c.wanted);
        }
    }
    TransformExt::SetRectSize(nullptr, {1, 1});  // a missing rectangle is ignored
    EXPECT_EQ(TransformExt::GetRectSize(nullptr), Vector2(0, 0));
}

// After the alignment the rectangle spans the whole parent with a delta of 0. Width 250 then gives
// 250 - 400 = -150 and height 320 gives 320 - 300 = 20, each leaving the other axis as it was.
TEST_F(RectTest, WidthAndHeightSettersKeepTheOtherAxis) {
    SceneObject* parent = SceneObject::Create("Parent", true);
    parent->GetRectTransform()->SetSizeDelta({400, 300});
    SceneObject* child = SceneObject::Create("Child", true);
    child->GetTransform()->SetParent(parent->GetTransform(), false);
    RectTransform* rt = child->GetRectTransform();
    TransformExt::SetAlignToParentRect(rt);
    EXPECT_EQ(TransformExt::GetRectSize(rt), Vector2(400, 300)) << "fills the parent";
    EXPECT_EQ(TransformExt::GetRectParentSize(rt), Vector2(400, 300));

    TransformExt::SetRectWidth(rt, 250);
    EXPECT_EQ(rt->sizeDelta(), Vector2(-150, 0));
    TransformExt::SetRectHeight(rt, 320);
    EXPECT_EQ(rt->sizeDelta(), Vector2(-150, 20));
}

// Each layout field gets a value of its own, so a copy that skipped a field or swapped two of them
// would fail.
TEST_F(RectTest, CopyTransformLocalValuesCopiesLayoutBetweenRectangles) {
    SceneObject* src = SceneObject::Create("Src", true);
    RectTransform* s = src->GetRectTransform();
    s->SetPivot({0, 1});
    s->SetAnchorMin({0.1f, 0.2f});
    s->SetAnchorMax({0.9f, 0.8f});
    s->SetOffsetMin({3, 4});
    s->SetOffsetMax({-5, -6});
    s->SetLocalScale({2, 2, 2});
    SceneObject* dst = SceneObject::Create("Dst", true);
    TransformExt::CopyTransformLocalValues(dst->GetTransform(), src->GetTransform());
    RectTransform* d = dst->GetRectTransform();
    EXPECT_EQ(d->pivot(), s->pivot());
    EXPECT_EQ(d->anchorMin(), s->anchorMin());
    EXPECT_EQ(d->anchorMax(), s->anchorMax());
    EXPECT_EQ(d->offsetMin(), s->offsetMin());
    EXPECT_EQ(d->offsetMax(), s->offsetMax());
    EXPECT_EQ(d->localScale(), Vector3(2, 2, 2));

    // Between two plain transforms there is no layout to copy, and the local position must still
    // arrive.
    SceneObject* plain = SceneObject::Create("Plain");
    plain->GetTransform()->SetLocalPosition({1, 2, 3});
    SceneObject* plainCopy = SceneObject::Create("PlainCopy");
    TransformExt::CopyTransformLocalValues(plainCopy->GetTransform(), plain->GetTransform());
    EXPECT_EQ(plainCopy->GetTransform()->localPosition(), Vector3(1, 2, 3));
}

// Child cache ----------------------------------------------------------------------

class ChildCacheTest : public TreeFixture {};

// The cache remembers what a name or path led to, but checks an entry before returning it: it must
// still exist, lie under root and, if asked for, be active. Otherwise the search runs again.
TEST_F(ChildCacheTest, LooksUpByNameAndPathAndForgetsMovedChildren) {
    Node("Panel/Body/Title");
    Node("Panel/Footer/Button");
    ChildCache cache;
    cache.root = Node("Panel");

    // An empty name stands for the root itself.
    EXPECT_EQ(cache.GetCacheChild(""), Node("Panel"));
    EXPECT_EQ(cache.GetCacheChild("Title"), Node("Panel/Body/Title")) << "deep search by name";
    EXPECT_EQ(cache.GetCacheChild("Footer/Button"), Node("Panel/Footer/Button"));
    EXPECT_EQ(cache.GetCacheChild("Panel/Footer/Button"), Node("Panel/Footer/Button")) << "root's name is dropped";
    EXPECT_EQ(cache.GetCacheChild("Missing"), nullptr);

    // Moved out from under root: looked up afresh (and a new child of that name is found).
    Node("Elsewhere");
    // The old Title still exists, so a check for destroyed objects would not catch this entry; it
    // is rejected because root is no longer above it.
    Node("Panel/Body/Title")->SetParent(Node("Elsewhere"));
    EXPECT_EQ(cache.GetCacheChild("Title"), nullptr);
    // Made directly and not through Node, whose map would still return the moved object for the
    // old path.
    SceneObject* replacement = SceneObject::Create("Title");
    replacement->GetTransform()->SetParent(Node("Panel/Footer"));
    EXPECT_EQ(cache.GetCacheChild("Title"), replacement->GetTransform());

    // Inactive children count as none when asked for active ones.
    replacement->SetActive(false);
    // The call asking for active children gives null, yet the next one still finds the object, so
    // the refusal must not block later lookups.
    EXPECT_EQ(cache.GetCacheChild("Title", true), nullptr);
    EXPECT_EQ(cache.GetCacheChild("Title", false), replacement->GetTransform());

    // Destroyed entries are dropped.
    Object::Destroy(replacement);
    // Destroy takes effect at the end of the frame, so one frame has to pass before the entry
    // counts as gone.
    Frames(1);
    EXPECT_EQ(cache.GetCacheChild("Title"), nullptr);

    // Returns whether there was an entry to remove: true once, then false for the same name and
    // for a name that was never cached.
    EXPECT_TRUE(cache.ClearCacheChild("Footer/Button"));
    EXPECT_FALSE(cache.ClearCacheChild("Footer/Button"));
    EXPECT_FALSE(cache.ClearCacheChild("never looked up"));
    cache.ClearAllCache();
    EXPECT_TRUE(cache.children.empty());
}

// Component searches ------------------------------------------------------------

class SearchTest : public TreeFixture {};

// P carries a Marker of its own as a decoy. The child searches must pass over it, find nothing
// below First and go on to Inner under Second.
TEST_F(SearchTest, ChildrenSearchesSkipXfAndVisitEachChildSubtree) {
    Node("P/First/Leaf");
    Node("P/Second/Inner");
    Node("P")->GetSceneObject()->AddComponent<Marker>();
    auto* deep = Node("P/Second/Inner")->GetSceneObject()->AddComponent<Marker>();
    auto* direct = Node("P/Second")->GetSceneObject()->AddComponent<OtherMarker>();

    EXPECT_EQ(TransformExt::GetComponentOfChildren<Marker>(Node("P"), false), deep)
        << "never xf's own, and the second child's subtree is searched";
    // The form that takes the type as a run-time value must agree with the template form.
    EXPECT_EQ(TransformExt::GetComponentOfChildren(Node("P"), TypeOf<Marker>(), false), deep);
    EXPECT_EQ(TransformExt::GetComponentOfDirectChildren<Marker>(Node("P")), nullptr) << "Inner is a grandchild";
    EXPECT_EQ(ComponentExt::GetComponentOfDirectChildren<OtherMarker>(Node("P")), direct);

    // Three ways to say that nothing was found: this form returns nullopt, the form that fills a
    // given list returns true and leaves the list empty, and the direct-children form returns an
    // empty list. Callers cannot swap one for another without changing their check.
    EXPECT_EQ(TransformExt::GetComponentsOfChildren<OtherMarker>(Node("P/First"), false), std::nullopt)
        << "no match and no list: null";
    std::vector<OtherMarker*> given;
    EXPECT_TRUE(TransformExt::GetComponentsOfChildren<OtherMarker>(Node("P/First"), false, given));
    EXPECT_TRUE(given.empty());
    auto direct0 = TransformExt::GetComponentsOfDirectChildren<OtherMarker>(Node("P/First"));
    ASSERT_TRUE(direct0.has_value()) << "no match: an empty list, not null";
    EXPECT_TRUE(direct0->empty());

    // P has a Marker itself, so a search that started at the object instead of at its parent would
    // wrongly return it.
    EXPECT_EQ(TransformExt::GetComponentOfParent<Marker>(Node("P")), nullptr) << "no parent";
    EXPECT_EQ(ComponentExt::GetComponentOfParent<Marker>(deep), Node("P")->GetSceneObject()->GetComponent<Marker>())
        << "starts at the parent, never the component's own object";
    EXPECT_EQ(TransformExt::GetComponentsOfParent<Marker>(Node("P"), true), std::nullopt);
    EXPECT_EQ(ComponentExt::GetComponentOfChildren<Marker>(nullptr, true), nullptr);
}

// Object lifetime helpers ----------------------------------------------------------

class LifetimeTest : public TreeFixture {};

// Looks at the top-level object, since that is the one moved to the persistent scene and the rest
// of the tree goes with it.
bool Persistent(const Transform* t) { return t->root()->GetSceneObject()->GetScene().name() == kPersistentSceneName; }

// New objects and copies keep their local values when they get a parent; a copied component comes
// back as its counterpart on the copied object.
TEST_F(LifetimeTest, NewAndCloneObjects) {
    SceneObject* plain = GameObjectUtil::NewGameObject();
    EXPECT_EQ(plain->Name(), "New Object");
    EXPECT_EQ(plain->GetTransform()->parent(), nullptr);
    EXPECT_EQ(plain->components().size(), 1u) << "only the transform";

    Node("Holder")->SetLocalPosition({10, 0, 0});
    SceneObject* placed = GameObjectUtil::NewGameObject(Node("Holder"), "Placed");
    EXPECT_EQ(placed->GetTransform()->parent(), Node("Holder"));
    // The holder stands at x = 10. Keeping the world position instead would have given a local x
    // of -10.
    EXPECT_EQ(placed->GetTransform()->localPosition(), Vector3(0, 0, 0)) << "local values kept";

    // A null source gives null, while a null parent is valid and places the copy at the top level.
    EXPECT_EQ(GameObjectUtil::CloneGameObjectKeepLocal(nullptr, Node("Holder")), nullptr);
    SceneObject* copy = GameObjectUtil::CloneGameObjectKeepLocal(placed, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTransform()->parent(), nullptr);

    auto* m = placed->AddComponent<Marker>();
    Marker* clonedMarker = ComponentExt::CloneGameObject(m);
    ASSERT_NE(clonedMarker, nullptr);
    EXPECT_NE(clonedMarker, m);
    EXPECT_EQ(clonedMarker->GetTransform()->parent(), Node("Holder")) << "under the original's parent";
}

TEST_F(LifetimeTest, ComponentHelpersAndDontAutoDestroy) {
    SceneObject* go = Node("Top/Mid/Deep")->GetSceneObject();
    auto* existing = go->AddComponent<Marker>();
    EXPECT_EQ(GameObjectExt::GetOrAddComponent<Marker>(go), existing);
    // The transform counts as a component, so 2 means the transform plus the one Marker.
    EXPECT_EQ(go->components().size(), 2u) << "nothing added";
    EXPECT_FALSE(GameObjectExt::RemoveComponent<OtherMarker>(go));
    EXPECT_EQ(go->components().size(), 2u);
    EXPECT_TRUE(GameObjectExt::RemoveComponent<Marker>(go));
    // RemoveComponent reports success at once, but the component is gone only after the frame has
    // ended.
    Frames(1);
    EXPECT_EQ(go->GetComponent<Marker>(), nullptr);

    GameObjectExt::DontAutoDestroy(go);
    // The call was made on Deep, two levels further down. The whole tree is kept by moving its
    // top-level object.
    EXPECT_EQ(Node("Top")->GetSceneObject()->GetScene().name(), kPersistentSceneName) << "the top-level ancestor";
    ComponentExt::DontAutoDestroy(Node("Other/Child"));
    EXPECT_TRUE(Persistent(Node("Other")));

    ComponentExt::SetActive(Node("Top/Mid"), false);
    // With true the ancestors count as well, so the inactive Mid makes Deep inactive; with false
    // only Deep's own flag is read.
    EXPECT_FALSE(ComponentExt::IsActive(Node("Top/Mid/Deep"), true));
    EXPECT_TRUE(ComponentExt::IsActive(Node("Top/Mid/Deep"), false));
    EXPECT_EQ(ComponentExt::GetXFParent(Node("Top/Mid")), Node("Top"));
    ComponentExt::SetXFParent(Node("Top/Mid"), nullptr, true);
    // Node still finds Mid by its first path, although Mid is now a top-level object.
    EXPECT_EQ(Node("Top/Mid")->parent(), nullptr);
}

// A Ref to a destroyed object compares equal to null, and these helpers turn that state into a
// real null or a yes or no answer.
TEST_F(LifetimeTest, DestroyedObjectsCountAsMissing) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    std::vector<Ref<SceneObject>> list{a, b};
    Ref<SceneObject> ref = a;
    KivaObjectUtil::DestroyObject(a);
    KivaObjectUtil::DestroyObject(nullptr);
    Frames(1);
    EXPECT_EQ(KivaObjectExt::NotExistAsNull(ref), nullptr);
    EXPECT_EQ(KivaObjectExt::NotExistAsNull(b), b);
    // IsNotExist serves directly as the predicate, so it has to stay callable with a Ref element
    // of the list.
    std::erase_if(list, KivaObjectUtil::IsNotExist);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0] == Ref<SceneObject>(b));
    EXPECT_TRUE(KivaObjectUtil::IsExist(b));

    EXPECT_EQ(KivaObjectExt::GetTransform(b), b->GetTransform());
    EXPECT_EQ(KivaObjectExt::GetGameObject(b->GetTransform()), b);
    EXPECT_EQ(KivaObjectExt::GetGameObject(nullptr), nullptr);
}

// The first call finds no camera. Had that null been cached, the camera tagged afterwards would
// never be returned; a destroyed camera must not be returned from the cache either.
TEST_F(LifetimeTest, MainCameraIsCachedWhileAliveAndAskedForAgainOtherwise) {
    EXPECT_EQ(CameraUtil::mainCamera(), nullptr);
    SceneObject* go = SceneObject::Create("Cam");
    // The camera is found by its tag, which is set on the object before the component is added.
    go->SetTag(Camera::kMainCameraTag);
    auto* cam = go->AddComponent<Camera>();
    EXPECT_EQ(CameraUtil::mainCamera(), cam) << "a null answer is not kept";
    Object::Destroy(go);
    Frames(1);
    EXPECT_EQ(CameraUtil::mainCamera(), nullptr);
}

// The layer is reduced to 0 through 31 before the shift, as C++ leaves a shift by a negative
// amount or by 32 and more undefined for an int. Layer 35 becomes 3 and matches mask 8, 62 becomes
// 30, and -1 becomes 31, which mask 8 does not contain.
TEST(LayerMaskUtil, ContainsLayerTakesTheLayerModulo32) {
    struct Case {
        int mask, layer;
        bool expected;
    };
    const Case cases[] = {
        {8, -1, false}, {8, 3, true}, {8, 2, false}, {8, 35, true}, {-1, 31, true}, {1 << 30, 62, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayerMaskUtil::ContainsLayer(c.mask, c.layer), c.expected) << c.mask << " / " << c.layer;
}

// GetBehaviour looks at top-level objects and their direct children. A behaviour placed deeper is
// not found, so its depth in the scene matters.
TEST_F(LifetimeTest, RootObjectFindsBehavioursOnTopLevelObjectsAndTheirChildren) {
    auto* onChild = Node("Top/Child")->GetSceneObject()->AddComponent<Marker>();
    Node("Other/Child/Grandchild")->GetSceneObject()->AddComponent<OtherMarker>();

    EXPECT_EQ(RootObject::GetBehaviour<Marker>(), onChild);
    EXPECT_EQ(RootObject::GetBehaviour<OtherMarker>(), nullptr) << "grandchildren are not searched";
    RootObject* root = RootObject::Instance();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetSceneObject()->Name(), "RootObject");
    EXPECT_TRUE(Persistent(root->GetTransform()));

    // Destroys the component alone and leaves its object in place, so the entry must be checked by
    // the behaviour and not by its object.
    Object::Destroy(onChild);
    Frames(1);
    EXPECT_EQ(RootObject::GetBehaviour<Marker>(), nullptr) << "a destroyed entry is dropped";
}

TEST_F(LifetimeTest, DontDestroyBehaviourWithRemoveSelfLeavesAPersistentObject) {
    SceneObject* holder = Node("Keep/Inner")->GetSceneObject();
    // An inactive object delays the component's wake-up, which gives the test time to set
    // removeSelf before it is read.
    holder->SetActive(false);
    auto* d = holder->AddComponent<Behavior::DontDestroyBehaviour>();
    d->removeSelf = true;
    holder->SetActive(true);  // wakes now
    Frames(1);
    EXPECT_FALSE(holder->IsDestroyed());
    EXPECT_EQ(holder->GetComponent<Behavior::DontDestroyBehaviour>(), nullptr);
    // The component removes itself but the effect stays: the holder lives on and its top-level
    // object Keep is in the persistent scene.
    EXPECT_TRUE(Persistent(Node("Keep")));
}

TEST_F(LifetimeTest, InEditorNotificationOnlyLogsWhenAskedTo) {
    LogCapture log;
    InEditorUtil::ShowNotification("quiet");
    InEditorUtil::ShowNotification("loud", "Window", LogType::Warning);
    // Just the call that passes a log type writes a message, so the quiet one leaves the count at
    // 1.
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogType::Warning, "loud"));
    EXPECT_EQ(InEditorUtil::WindowNameToTypeName("Game"), "Game");
    // An unknown editor type gives null, so callers have to check the result.
    EXPECT_EQ(InEditorUtil::FindEditorType("X"), nullptr);
}

}  // namespace
