/*
 * Runs the 2D physics through point and ray queries, stepped contacts and refused input. Tests
 * build boxes with the fixture's helper, then either query at once or step the world and read the
 * shared journal, where recorder components note each contact callback in order. Gravity starts at
 * zero, so bodies move only by the velocity a test gives them unless it turns gravity on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/os/Time.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/scene/Transform.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;

namespace {

// One list serves all recorders, so the order of callbacks between objects can be checked too. It
// outlives a test, which is why SetUp clears it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// Writes entries as own name, event, other name, for example "a enter b".
class ContactRecorder : public ScriptBehaviour, public ContactListener2D {
public:
    bool destroyOtherOnEnter = false;
    void OnCollisionEnter2D(const Collision2D& c) override {
        Note("enter", c.collider);
        // The note is taken first because it reads the other object's name. The destruction then
        // happens inside the callback, while the step is still under way.
        if (destroyOtherOnEnter) Object::DestroyNow(c.collider->GetSceneObject());
    }
    void OnCollisionStay2D(const Collision2D& c) override { Note("stay", c.collider); }
    void OnCollisionExit2D(const Collision2D& c) override { Note("exit", c.collider); }
    void OnTriggerEnter2D(Collider2D* other) override { Note("trigger enter", other); }
    void OnTriggerExit2D(Collider2D* other) override { Note("trigger exit", other); }

private:
    void Note(const char* what, Collider2D* other) {
        Journal().push_back(Name() + " " + what + " " + other->Name());
    }
};

class Physics2DTest : public Tavo::Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Journal().clear();
        Physics2D::SetGravity({0.0f, 0.0f});
    }

    // Makes a collider without a body; tests that need motion add a Rigidbody2D themselves.
    static SceneObject* Box(const char* name, Vector2 at, Vector2 size, int layer = 0) {
        SceneObject* o = SceneObject::Create(name);
        o->SetLayer(layer);
        o->GetTransform()->SetPosition({at.x, at.y, 0.0f});
        o->AddComponent<BoxCollider2D>()->SetSize(size);
        return o;
    }
};

}  // namespace

TEST_F(Physics2DTest, OverlapPointFiltersByLayerAndReturnsNearestFirst) {
    ASSERT_TRUE(LayerMask::SetLayerName(8, "SceneOther"));
    // A mask holds one bit per layer index, so layer 8 gives 256.
    const int cells = LayerMask::GetMask({"SceneOther"});
    EXPECT_EQ(cells, 1 << 8);
    SceneObject* far = Box("far cell", {0, 0}, {1, 1}, 8);
    // Depth decides the order, lowest z first: -1, 0, 1. The far box is created first, so creation
    // order alone would give another answer.
    far->GetTransform()->SetPosition({0, 0, 1.0f});
    SceneObject* near = Box("near cell", {0.2f, 0}, {1, 1}, 8);
    near->GetTransform()->SetPosition({0.2f, 0, -1.0f});
    Box("unit", {0, 0}, {3, 3}, 0);

    Collider2D* hit = Physics2D::OverlapPoint({0.1f, 0.1f}, cells);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Name(), "near cell");
    std::vector<Collider2D*> all;
    Physics2D::OverlapPointAll({0.1f, 0.1f}, LayerMask::kEverything, all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->Name(), "near cell");
    EXPECT_EQ(all[1]->Name(), "unit");  // z 0
    EXPECT_EQ(all[2]->Name(), "far cell");
    // The near cell ends at x 0.7 and the far one at 0.5. The unit does reach 1.5, but layer 0 is
    // not in the mask.
    EXPECT_EQ(Physics2D::OverlapPoint({1.2f, 0}, cells), nullptr);
    // The pointer's test: a ray of zero direction is a point test.
    RaycastHit2D pointer = Physics2D::Raycast({0.1f, 0.1f}, {0, 0}, 100.0f, cells);
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer.collider->Name(), "near cell");
    // Objects moved this frame are found where they are now.
    near->GetTransform()->SetPosition({5, 5, -1});
    // No step runs after the move, so the query itself has to pick up the new position.
    EXPECT_EQ(Physics2D::OverlapPoint({5.3f, 5.3f}, cells)->Name(), "near cell");
}

TEST_F(Physics2DTest, WorldShapeFollowsPositionRotationAndScale) {
    SceneObject* o = Box("box", {5, 5}, {1, 1});
    auto* box = o->GetComponent<BoxCollider2D>();
    box->SetOffset({1, 0});
    o->GetTransform()->SetLocalEuler({0, 0, 90});
    o->GetTransform()->SetLocalScale({2, 3, 1});
    // The offset (1, 0) is scaled by 2 to (2, 0), turned 90 degrees to (0, 2) and added to (5, 5),
    // giving (5, 7).
    const Vector2 c = box->worldCenter();
    EXPECT_NEAR(c.x, 5.0f, 1e-5f);
    EXPECT_NEAR(c.y, 7.0f, 1e-5f);
    EXPECT_EQ(box->worldSize(), Vector2(2, 3));
    // 2 wide along the object's x, which now points up.
    EXPECT_EQ(Physics2D::OverlapPoint({5.0f, 7.9f}), box);
    // The height of 3 now lies along world x, covering 3.5 to 6.5, and the width of 2 covers y 6
    // to 8. So 6.4 is inside, and 8.1 below is outside.
    EXPECT_EQ(Physics2D::OverlapPoint({6.4f, 7.0f}), box);
    EXPECT_EQ(Physics2D::OverlapPoint({5.0f, 8.1f}), nullptr);
    EXPECT_TRUE(box->OverlapPoint({6.4f, 7.0f}));

    SceneObject* ring = SceneObject::Create("circle");
    ring->GetTransform()->SetLocalScale({2, 3, 1});
    auto* circle = ring->AddComponent<CircleCollider2D>();
    circle->SetRadius(0.5f);
    // A circle stays round under uneven scale by taking the larger factor: 0.5 * 3 = 1.5.
    EXPECT_FLOAT_EQ(circle->worldRadius(), 1.5f);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 1.4f}), circle);
}

TEST_F(Physics2DTest, RaycastHitsNearestFirst) {
    // Added in reverse order, so the sorted result cannot come from creation order.
    Box("second", {6, 0}, {1, 1});
    Box("first", {3, 0}, {1, 1});
    std::vector<RaycastHit2D> hits;
    Physics2D::RaycastAll({0, 0}, {1, 0}, 20.0f, LayerMask::kEverything, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->Name(), "first");
    // The box centred at 3 has its near face at 2.5, and the normal points back towards the ray's
    // start. The ray of length 2 further down therefore stops short.
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-4f);
    EXPECT_EQ(hits[1].collider->Name(), "second");
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 2.0f));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 1}, 20.0f));
}

TEST_F(Physics2DTest, ContactsBeginStayAndEndOnBothObjects) {
    SceneObject* a = Box("a", {-2, 0}, {1, 1});
    a->AddComponent<ContactRecorder>();
    auto* rb = a->AddComponent<Rigidbody2D>();
    rb->SetVelocity({3, 0});
    SceneObject* b = Box("b", {0, 0}, {1, 1});
    b->AddComponent<ContactRecorder>();
    // A static body is not pushed away, so the two boxes stay in touch.
    b->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);

    const float dt = Time::fixedDelta();
    // The gap from -1.5 to -0.5 closes at 3 units per second, in about a third of a second. The
    // limit of 100 steps ends the loop if no contact ever comes.
    int steps = 0;
    while (Journal().empty() && steps < 100) Physics2D::Step(dt), ++steps;
    ASSERT_EQ(Journal(), (std::vector<std::string>{"a enter b", "b enter a"}));
    // Edges touch when a's centre is at -1; the margin allows for slight overlap.
    EXPECT_LT(a->GetTransform()->position().x, -0.9f);  // stopped at b, not through it
    Physics2D::Step(dt);
    Physics2D::Step(dt);
    // Two enters plus two stays in each of two steps make 6.
    EXPECT_EQ(Journal().size(), 6u);
    EXPECT_EQ(Journal()[2], "a stay b");
    EXPECT_EQ(Journal()[3], "b stay a");
    // Teleported away: the contact ends at the next step.
    Journal().clear();
    a->GetTransform()->SetPosition({-5, 0, 0});
    // Zero velocity keeps the body from heading back towards b.
    rb->SetVelocity({0, 0});
    Physics2D::Step(dt);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a exit b", "b exit a"}));
    Journal().clear();
    Physics2D::Step(dt);
    EXPECT_TRUE(Journal().empty());
}

TEST_F(Physics2DTest, TriggersReportOverlapsWithoutPushing) {
    SceneObject* zone = Box("zone", {0, 0}, {2, 2});
    zone->GetComponent<BoxCollider2D>()->SetTrigger(true);
    zone->AddComponent<ContactRecorder>();
    SceneObject* mover = Box("mover", {-3, 0}, {0.5f, 0.5f});
    mover->AddComponent<Rigidbody2D>()->SetVelocity({6, 0});
    // Two seconds at 6 units per second carry the mover 12 units, from -3 to about 9, well past
    // the zone. Only the zone has a recorder, so the journal holds its side alone.
    for (int i = 0; i < 120; ++i) Physics2D::Step(1.0f / 60.0f);
    EXPECT_GT(mover->GetTransform()->position().x, 2.0f);  // passed through
    EXPECT_EQ(Journal(), (std::vector<std::string>{"zone trigger enter mover", "zone trigger exit mover"}));
}

TEST_F(Physics2DTest, BodiesMoveOnTheFixedStep) {
    Physics2D::SetGravity({0, -10});
    SceneObject* falling = Box("falling", {0, 10}, {1, 1});
    falling->AddComponent<Rigidbody2D>();
    SceneObject* floating = Box("floating", {3, 10}, {1, 1});
    floating->AddComponent<Rigidbody2D>()->SetGravityScale(0.0f);
    SceneObject* carried = Box("carried", {6, 10}, {1, 1});
    auto* k = carried->AddComponent<Rigidbody2D>();
    // A kinematic body ignores gravity but still follows its velocity.
    k->SetBodyType(RigidbodyType2D::Kinematic);
    k->SetVelocity({1, 0});
    Frames(60);  // about a second of fixed steps
    // A full second of fall from 10 gives 10 - 0.5 * 10 = 5. The limit of 6.5 needs only about
    // 0.84 seconds, which leaves room for fewer fixed steps.
    EXPECT_LT(falling->GetTransform()->position().y, 6.5f);
    EXPECT_FLOAT_EQ(floating->GetTransform()->position().y, 10.0f);
    // Compared with the fixed time actually run, since the number of fixed steps in 60 frames need
    // not add up to exactly one second.
    EXPECT_NEAR(carried->GetTransform()->position().x, 6.0f + Time::fixedTime(), 0.05f);
    EXPECT_FLOAT_EQ(carried->GetTransform()->position().y, 10.0f);
}

TEST_F(Physics2DTest, CallbackDestroyingTheOtherObjectIsSafe) {
    SceneObject* a = Box("a", {-1, 0}, {1, 1});
    a->AddComponent<ContactRecorder>()->destroyOtherOnEnter = true;
    a->AddComponent<Rigidbody2D>()->SetVelocity({5, 0});
    SceneObject* b = Box("b", {0.6f, 0}, {1, 1});
    b->AddComponent<ContactRecorder>();
    for (int i = 0; i < 30; ++i) Physics2D::Step(1.0f / 60.0f);
    // b has a recorder too, but is destroyed in a's callback before its own enter is delivered,
    // and no exit follows for a.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a enter b"}));
}

TEST_F(Physics2DTest, BadValuesAreRefused) {
    Tavo::Testing::LogCapture log;
    SceneObject* o = Box("box", {0, 0}, {1, 1});
    auto* box = o->GetComponent<BoxCollider2D>();
    box->SetSize({-1, 1});
    box->SetOffset({NAN, 0});
    EXPECT_FALSE(LayerMask::SetLayerName(40, "x"));
    EXPECT_FALSE(LayerMask::SetLayerName(3, "Default"));
    // One error for each refused call: size, offset and the two layer names. Layer 40 has no bit
    // in a 32-bit mask.
    EXPECT_EQ(log.Count(LogType::Error), 4u) << log.Dump();
    EXPECT_EQ(box->size(), Vector2(1, 1));
    // A transform that is not finite is left out of the world instead of reaching it.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), box);
    o->GetTransform()->SetPosition({NAN, 0, 0});
    Physics2D::Step(1.0f / 60.0f);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), box);  // still at its last good place
}
