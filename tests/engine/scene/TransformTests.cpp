// Transforms, layout rectangles and component look-up.
#include <gtest/gtest.h>

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/common/EngineFixture.h"

using namespace Kiva;
using Tavo::Testing::EngineFixture;

namespace {

class TransformTest : public EngineFixture {};

// Has no component base, so a look-up by this type has to reach it through the concrete component
// that also inherits it.
struct IDamageable {
    virtual ~IDamageable() = default;
    virtual int Hp() const = 0;
};
class UnitBase : public ScriptBehaviour {};
class Hero : public UnitBase, public IDamageable {
public:
    int Hp() const override { return 3; }
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

// Covers both values of SetParent's second argument: true keeps the world position and recomputes
// the local one, false keeps the local position and lets the world one change.
TEST_F(TransformTest, SetParentKeepsOrKeepsNotTheWorldPlacement) {
    Transform* p = SceneObject::Create("p")->GetTransform();
    p->SetPosition({10, 0, 0});
    p->SetLocalScale({2, 2, 2});
    p->SetLocalEuler({0, 0, 90});

    Transform* a = SceneObject::Create("a")->GetTransform();
    a->SetPosition({10, 4, 0});
    a->SetParent(p, true);
    ExpectNear(a->position(), {10, 4, 0});
    // The world offset from p is (0, 4, 0). Undoing the 90 degree turn gives (4, 0, 0), and
    // undoing the scale of 2 gives (2, 0, 0).
    ExpectNear(a->localPosition(), {2, 0, 0});

    Transform* b = SceneObject::Create("b")->GetTransform();
    b->SetLocalPosition({1, 0, 0});
    b->SetParent(p, false);
    ExpectNear(b->localPosition(), {1, 0, 0});
    // Going the other way, (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and then moved by
    // (10, 0, 0). TransformPoint has to give the same result as a child at that local position.
    ExpectNear(b->position(), {10, 2, 0});
    ExpectNear(p->TransformPoint({1, 0, 0}), {10, 2, 0});
    ExpectNear(p->InverseTransformPoint({10, 2, 0}), {1, 0, 0});
}

// Compares the rotations instead of the angles, since different Euler triples can describe the
// same rotation and the conversion back may return another one than went in.
TEST_F(TransformTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {0, 0, 90}, {30, 45, 60}, {10, 200, 300}, {0, 270, 0}};
    for (Vector3 e : cases) {
        const Vector3 back = QuaternionToEuler(EulerToQuaternion(e));
        const Quaternion q1 = EulerToQuaternion(e), q2 = EulerToQuaternion(back);
        // A quaternion and its negative are the same rotation, so a dot product of 1 or of -1
        // counts as equal.
        EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    }
}

// Top-level objects keep their order and indices through removals (destroyed,
// re-parented) made in any order, and through moves made between them.
TEST_F(TransformTest, RootOrderSurvivesRemovalsAndMoves) {
    std::vector<SceneObject*> made;
    for (const char* n : {"r0", "r1", "r2", "r3", "r4", "r5"}) made.push_back(SceneObject::Create(n));
    auto names = [] {
        std::string out;
        for (SceneObject* r : SceneManager::GetActiveScene().GetRootObjects()) out += r->Name() + " ";
        return out;
    };
    Object::DestroyNow(made[1]);
    made[4]->GetTransform()->SetParent(made[0]->GetTransform());
    EXPECT_EQ(names(), "r0 r2 r3 r5 ");
    EXPECT_EQ(made[5]->GetTransform()->siblingIndex(), 3);
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 4);
    Object::DestroyNow(made[2]);
    // The destroy leaves r0 r3 r5. Moving the last root to the front then shifts the other two up
    // by one, which puts r3 at index 2.
    made[5]->GetTransform()->SetSiblingIndex(0);
    EXPECT_EQ(names(), "r5 r0 r3 ");
    EXPECT_EQ(made[3]->GetTransform()->siblingIndex(), 2);
    made[4]->GetTransform()->SetParent(nullptr);  // back at the end
    Object::DestroyNow(made[5]);                  // the first one
    EXPECT_EQ(names(), "r0 r3 r4 ");
    EXPECT_EQ(made[4]->GetTransform()->siblingIndex(), 2);
}

TEST_F(TransformTest, ChildrenOrderSiblingIndexAndPathFind) {
    Transform* root = SceneObject::Create("root")->GetTransform();
    Transform* a = SceneObject::Create("a")->GetTransform();
    Transform* b = SceneObject::Create("b")->GetTransform();
    Transform* deep = SceneObject::Create("deep")->GetTransform();
    a->SetParent(root);
    b->SetParent(root);
    deep->SetParent(b);
    deep->GetSceneObject()->SetActive(false);

    EXPECT_EQ(root->child(1), b);
    b->SetSiblingIndex(0);
    EXPECT_EQ(root->child(0), b);
    EXPECT_EQ(a->siblingIndex(), 1);
    b->SetSiblingIndex(99);
    EXPECT_EQ(b->siblingIndex(), 1) << "clamped";

    EXPECT_EQ(root->Find("b/deep"), deep) << "inactive children included";
    EXPECT_EQ(root->Find("deep"), nullptr) << "a name finds direct children only";
    EXPECT_EQ(root->Find("b/nothing"), nullptr);

    // deep hangs below b, which hangs below root, so this parenting would close a loop. The
    // refused call leaves root as it was, without a parent.
    root->SetParent(deep);  // refused: a cycle
    EXPECT_EQ(root->parent(), nullptr);
}

// The size is the parent size times the anchor span plus sizeDelta, and the rectangle starts at
// minus pivot times size. The local position is the anchor point, taken between the anchors at the
// pivot's fraction, plus the anchored position.
TEST_F(TransformTest, LayoutRectangleFollowsAnchorsAndPivot) {
    struct Case {
        Vector2 amin, amax, pivot, pos, sizeDelta;
        Rect expectRect;
        Vector2 expectLocal;
    };
    // Parent: 200 x 100, pivot centre, so its rect is (-100, -50, 200, 100).
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {-20, -10, 40, 20}, {0, 0}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-100, -50, 200, 100}, {0, 0}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {-90, -45, 180, 90}, {0, 0}},
        {{0, 1}, {0, 1}, {0, 1}, {5, -5}, {30, 10}, {0, -10, 30, 10}, {-95, 45}},
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 20}, {-100, 0, 200, 20}, {0, -40}},
    };
    // In the fourth case both anchors sit at the parent's top left, (-100, 50), and adding (5, -5)
    // gives (-95, 45). In the fifth the width is 200 x 1 + 0 = 200 and the height 100 x 0 + 20 =
    // 20, with the pivot at y = -50 + 10 = -40.
    for (const Case& c : cases) {
        SceneObject* po = SceneObject::Create("parent", true);
        auto* parent = po->GetRectTransform();
        parent->SetSizeDelta({200, 100});
        SceneObject* co = SceneObject::Create("child", true);
        auto* rt = co->GetRectTransform();
        rt->SetParent(parent, false);
        rt->SetAnchorMin(c.amin);
        rt->SetAnchorMax(c.amax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.pos);
        EXPECT_EQ(rt->rect(), c.expectRect);
        EXPECT_NEAR(rt->localPosition().x, c.expectLocal.x, 1e-4f);
        EXPECT_NEAR(rt->localPosition().y, c.expectLocal.y, 1e-4f);
        // Both offsets are read before either is written, so the two writes put back values taken
        // from the same rectangle and must leave it unchanged.
        const Vector2 omin = rt->offsetMin(), omax = rt->offsetMax();
        rt->SetOffsetMin(omin);
        rt->SetOffsetMax(omax);
        EXPECT_EQ(rt->rect(), c.expectRect) << "offsets round-trip";
        Object::DestroyNow(po);  // takes the child with it
    }
}

TEST_F(TransformTest, ComponentLookUpByConcreteBaseAndInterfaceType) {
    SceneObject* root = SceneObject::Create("root");
    SceneObject* mid = SceneObject::Create("mid");
    SceneObject* leaf = SceneObject::Create("leaf");
    mid->GetTransform()->SetParent(root->GetTransform());
    leaf->GetTransform()->SetParent(mid->GetTransform());
    Hero* h = leaf->AddComponent<Hero>();
    // Makes leaf inactive in the hierarchy although its own flag stays set, which is what the
    // search from root has to notice.
    mid->SetActive(false);

    EXPECT_EQ(leaf->GetComponent<Hero>(), h);
    EXPECT_EQ(leaf->GetComponent<UnitBase>(), h);
    EXPECT_EQ(leaf->GetComponent<IDamageable>()->Hp(), 3);
    EXPECT_EQ(leaf->GetComponent(TypeOf<UnitBase>()), h);
    EXPECT_EQ(root->GetComponentInChildren<Hero>(), nullptr) << "inactive children skipped";
    EXPECT_EQ(root->GetComponentInChildren<Hero>(true), h);
    // The upward search begins at the object itself, so leaf's own transform is found before
    // mid's.
    EXPECT_EQ(leaf->GetComponentInParent<Transform>(true), leaf->GetTransform());
    // A Ref to an interface still has to follow the life of the object behind it: once leaf is
    // destroyed, it compares equal to null.
    Ref<IDamageable> asInterface = leaf->GetComponent<IDamageable>();
    EXPECT_TRUE(asInterface != nullptr);
    Object::DestroyNow(leaf);
    EXPECT_TRUE(asInterface == nullptr);
}

TEST(TypeInfo, ShortNamesDropNamespaces) {
    EXPECT_EQ(TypeOf<Kiva::Transform>().name, "Transform");
    // Only the start is compared, because the template arguments after it are spelled differently
    // by different standard libraries.
    EXPECT_EQ(TypeOf<std::vector<Kiva::Transform*>>().name.substr(0, 7), "vector<");
    EXPECT_EQ(TypeOf<UnitBase>().name, "UnitBase") << "anonymous namespaces are dropped too";
}

TEST_F(TransformTest, ARectTransformTakesOverThePlainTransformsPlaceInTheTree) {
    Transform* parent = SceneObject::Create("parent")->GetTransform();
    Transform* before = SceneObject::Create("before")->GetTransform();
    SceneObject* o = SceneObject::Create("o");
    Transform* after = SceneObject::Create("after")->GetTransform();
    Transform* kid = SceneObject::Create("kid")->GetTransform();
    // Gives o index 1 with a neighbour on each side, so a replacement added at the front or the
    // end would be noticed.
    for (Transform* t : {before, o->GetTransform(), after}) t->SetParent(parent, false);
    kid->SetParent(o->GetTransform(), false);
    Transform* old = o->GetTransform();
    old->SetLocalPosition({1, 2, 3});
    old->SetLocalEuler({0, 0, 30});
    old->SetLocalScale({2, 3, 4});
    const Vector3 kidWorld = kid->position();

    auto* rt = o->AddComponent<RectTransform>();
    ASSERT_EQ(o->GetTransform(), rt);
    EXPECT_EQ(rt->parent(), parent);
    EXPECT_EQ(rt->siblingIndex(), 1);
    EXPECT_EQ(parent->child(1), rt);
    EXPECT_EQ(parent->childCount(), 3);
    ASSERT_EQ(rt->childCount(), 1);
    EXPECT_EQ(rt->child(0), kid);
    EXPECT_EQ(kid->parent(), rt);
    ExpectNear(rt->localPosition(), {1, 2, 3});
    ExpectNear(rt->localEuler(), {0, 0, 30});
    ExpectNear(rt->localScale(), {2, 3, 4});
    ExpectNear(kid->position(), kidWorld);
}

namespace {
void ExpectSameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << "column " << c << " row " << r;
}
}  // namespace

// Keeping the world placement under a rotated, non-uniformly scaled parent:
// exact where a local position, rotation and scale can express it; otherwise
// position and rotation exact and the decomposition's (orthogonalised) scale.
TEST_F(TransformTest, SetParentKeepingTheWorldPlacementDecomposesTheNewLocalMatrix) {
    struct Case {
        const char* what;
        float parentAngle;  // about z, degrees
        Vector3 childScale;
        // False when the new local matrix contains shear, which position, rotation and scale
        // cannot hold; the full matrix is then left out of the comparison.
        bool exact;
        Vector3 expectedLocalScale;
    };
    const Case cases[] = {
        // Rotated a quarter turn, the parent's x stretch lies along the child's y.
        {"quarter turn", 90.0f, {1, 1, 1}, true, {1, 0.5f, 1}},
        {"mirrored child", 90.0f, {-1, 1, 1}, true, {-1, 0.5f, 1}},
        // At 45 degrees the inverse stretch shears the child: no exact local scale.
        // x axis: |(0.5 cos45, -sin45)| = sqrt(0.625); y orthogonalised against it.
        {"skew", 45.0f, {1, 1, 1}, false, {0.790569f, 0.632456f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transform* parent = SceneObject::Create("parent")->GetTransform();
        parent->SetLocalPosition({3, 1, 0});
        parent->SetLocalEuler({0, 0, c.parentAngle});
        parent->SetLocalScale({2, 1, 1});
        Transform* child = SceneObject::Create("child")->GetTransform();
        child->SetLocalPosition({1, 2, 0});
        child->SetLocalScale(c.childScale);
        const Matrix4x4 world = child->localToWorldMatrix();
        const Quaternion rotation = child->rotation();

        child->SetParent(parent, true);
        // For the quarter turn, the offset from the parent is (-2, 1, 0). Turned back it is (1, 2,
        // 0), and dividing x by 2 gives a local position of (0.5, 2, 0).
        ExpectNear(child->position(), {1, 2, 0});
        EXPECT_NEAR(std::abs(glm::dot(child->rotation(), rotation)), 1.0f, 1e-5f);
        ExpectNear(child->localScale(), c.expectedLocalScale);
        if (c.exact) ExpectSameMatrix(child->localToWorldMatrix(), world);
    }
}

// World values are cached and follow every change of the chain above.
TEST_F(TransformTest, CachedWorldValuesFollowChangesAnywhereUpTheChain) {
    Transform* root = SceneObject::Create("root")->GetTransform();
    Transform* mid = SceneObject::Create("mid")->GetTransform();
    Transform* leaf = SceneObject::Create("leaf")->GetTransform();
    mid->SetParent(root, false);
    leaf->SetParent(mid, false);
    leaf->SetLocalPosition({1, 0, 0});
    // Each read fills the cached value that the next change has to invalidate; without these reads
    // a stale cache would go unnoticed.
    ExpectNear(leaf->position(), {1, 0, 0});
    root->SetLocalPosition({0, 5, 0});
    ExpectNear(leaf->position(), {1, 5, 0});
    mid->SetLocalEuler({0, 0, 90});
    // The turn at mid swings leaf's offset (1, 0, 0) to (0, 1, 0), on top of root's (0, 5, 0).
    ExpectNear(leaf->position(), {0, 6, 0});
    root->SetLocalScale({2, 2, 2});
    ExpectNear(leaf->position(), {0, 7, 0});
    Transform* other = SceneObject::Create("other")->GetTransform();
    other->SetLocalPosition({10, 0, 0});
    mid->SetParent(other, false);
    ExpectNear(leaf->position(), {10, 1, 0});
    ExpectNear(leaf->InverseTransformPoint(leaf->position()), {0, 0, 0});
}

// A parent that gains a rectangle lays out its rectangle children at once,
// and rectangles follow their ancestors' changes.
TEST_F(TransformTest, RectangleChildrenAreLaidOutWhenTheirParentsRectangleChanges) {
    SceneObject* panel = SceneObject::Create("panel");
    SceneObject* item = SceneObject::Create("item", true);
    auto* irt = item->GetRectTransform();
    irt->SetParent(panel->GetTransform(), false);
    irt->SetAnchorMin({1, 1});
    irt->SetAnchorMax({1, 1});
    ExpectNear(irt->localPosition(), {0, 0, 0});  // a plain parent is a zero-size rectangle

    auto* prt = panel->AddComponent<RectTransform>();  // 100 x 100, pivot in the middle
    // Both anchors at (1, 1) mean the parent's top right corner, which lies half its size from the
    // central pivot: (50, 50) for 100 x 100 and (100, 20) for 200 x 40.
    ExpectNear(irt->localPosition(), {50, 50, 0});
    prt->SetSizeDelta({200, 40});
    ExpectNear(irt->localPosition(), {100, 20, 0});

    irt->SetAnchorMin({0, 0});  // stretch across the parent
    // With the anchors apart, item's own sizeDelta of 100 x 100 is added to the parent's size: 200
    // + 100 by 40 + 100. Shrinking the parent to 20 x 10 then gives 120 x 110.
    EXPECT_EQ(irt->size(), Vector2(300, 140));
    prt->SetSizeDelta({20, 10});
    EXPECT_EQ(irt->size(), Vector2(120, 110));
}
