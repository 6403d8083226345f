// Followers of world boxes: the projected box with its offsets, the frame
// count of a follow, destroyed targets, and the boxes of colliders, meshes
// and renderers.
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/CapsuleCollider.h"
#include "engine/physics3d/CharacterController.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/ObjectTemplate.h"
#include "framework/ui/BoxUIFollower.h"
#include "tests/framework/ui/FollowerFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;
using Kiva::Vector2;
using Kiva::Vector3;

// A collider of no listed shape: only its world bounds are known.
class OddCollider : public Kiva::Collider {
public:
    // The second value is the half-size. The centre lies one unit above the object, so the world
    // box at (1, 0, 0) spans y from 0 to 2.
    Kiva::Bounds bounds() const override { return {GetTransform()->position() + Vector3(0, 1, 0), {0.5f, 1.0f, 2.0f}}; }
};

// The expected numbers in these tests use 100 pixels per world unit, measured from the middle of
// the canvas: a point at (1, 2) lies at (100, 200).
class BoxFollower : public FollowerFixture {
protected:
    // The followers anchor their rectangle at the canvas centre, so the two offsets are simply its
    // lower left and upper right corners in pixels.
    void ExpectRect(Kiva::Component* follower, Vector2 offMin, Vector2 offMax, const std::string& what) {
        Kiva::RectTransform* r = RectOf(follower);
        EXPECT_NEAR(r->offsetMin().x, offMin.x, kTol) << what;
        EXPECT_NEAR(r->offsetMin().y, offMin.y, kTol) << what;
        EXPECT_NEAR(r->offsetMax().x, offMax.x, kTol) << what;
        EXPECT_NEAR(r->offsetMax().y, offMax.y, kTol) << what;
    }
};

TEST_F(BoxFollower, WakingCentresAnchorsAndPivot) {
    Kiva::SceneObject* go = Kiva::SceneObject::Create("Follower", true);
    go->GetTransform()->SetParent(canvas->GetTransform(), false);
    auto* rect = static_cast<Kiva::RectTransform*>(go->GetTransform());
    // Stretched anchors and a corner pivot differ from the expected values, so the checks pass
    // only if adding the follower has reset them.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetPivot({0, 1});
    go->AddComponent<BoxUIFollower>();
    EXPECT_EQ(rect->anchorMin(), Vector2(0.5f));
    EXPECT_EQ(rect->anchorMax(), Vector2(0.5f));
    EXPECT_EQ(rect->pivot(), Vector2(0.5f));
}

// The rectangle is the screen box around the eight projected corners, moved
// by the screen offset and widened by the outline on every side.
TEST_F(BoxFollower, RectangleCoversTheProjectedBox) {
    struct Case {
        const char* name;
        Vector3 position, euler, scale;
        Vector3 center, extents;
        Vector3 worldOffset;
        Vector2 screenOffset, outline;
        Vector2 offMin, offMax;
    };
    // In the second row the local x range 0.5 to 1.5 doubles under scale 2 and gives 100 to 300
    // pixels. In the last row the left edge is -50 + 10 - 5 = -45 and the right edge 50 + 10 + 5 =
    // 65, so the outline grows outwards after the shift.
    const std::vector<Case> cases = {
        {"default half unit box", {1, 2, 0}, {}, {1, 1, 1}, {}, {0.5f, 0.5f, 0.5f}, {}, {}, {}, {50, 150}, {150, 250}},
        {"centre and half-sizes in local space", {0, 0, 0}, {}, {2, 2, 2}, {1, 0, 0}, {0.5f, 1, 1}, {}, {}, {}, {100, -200}, {300, 200}},
        {"turned a quarter about z", {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {}, {2, 1, 1}, {}, {}, {}, {-100, -200}, {100, 200}},
        {"world offset moves every corner", {0, 0, 0}, {}, {1, 1, 1}, {}, {0.5f, 0.5f, 0.5f}, {0, 1, 0}, {}, {}, {-50, 50}, {50, 150}},
        {"screen offset and outline", {0, 0, 0}, {}, {1, 1, 1}, {}, {0.5f, 0.5f, 0.5f}, {}, {10, -20}, {5, 3}, {-45, -73}, {65, 33}},
    };
    for (const Case& c : cases) {
        Kiva::SceneObject* target = WorldObject("Target", c.position);
        target->GetTransform()->SetLocalEuler(c.euler);
        target->GetTransform()->SetLocalScale(c.scale);
        auto* f = AddFollower<BoxUIFollower>();
        // With 0 the follower places its rectangle once, inside SetFollowTarget. No frame has to
        // run, but the fields below must be set before that call.
        f->frameFollowing = 0;
        f->m_TargetCenter = c.center;
        f->m_TargetExtends = c.extents;
        f->m_WorldOffset = c.worldOffset;
        f->m_ScreenOffset = c.screenOffset;
        f->m_OutlineSize = c.outline;
        f->SetFollowTarget(target->GetTransform());
        ExpectRect(f, c.offMin, c.offMax, c.name);
    }
}

// Each frame the target moves one unit right; the rectangle shows where the
// follow placed it last.
TEST_F(BoxFollower, FrameFollowingCountsThePlacements) {
    struct Case {
        int frameFollowing;
        int placements;  // at the start and in the frames after; -1 all
    };
    // The start counts as a placement: 3 means the start and two frames, while 0 and 1 both stop
    // after the start. -1 never stops.
    const Case cases[] = {{3, 3}, {1, 1}, {0, 1}, {-1, -1}};
    constexpr int kFrames = 6;
    for (const Case& c : cases) {
        Kiva::SceneObject* target = WorldObject("Target", {0, 0, 0});
        auto* f = AddFollower<BoxUIFollower>();
        f->frameFollowing = c.frameFollowing;
        f->SetFollowTarget(target->GetTransform());
        EXPECT_EQ(f->isFollowing(), c.placements != 1) << c.frameFollowing << ": a single placement needs no routine";
        for (int frame = 1; frame <= kFrames; ++frame) {
            // Moved before the frame runs, so a placement in that frame already sees the new
            // position.
            target->GetTransform()->SetPosition({static_cast<float>(frame), 0, 0});
            Frames(1);
            // With three placements the last one happens in frame 2. From then on the expected x
            // stays at 2, and in frame 6 the left edge is still 100 * 2 - 50 = 150.
            const int lastPlaced = c.placements < 0 ? frame : std::min(frame, c.placements - 1);
            EXPECT_NEAR(RectOf(f)->offsetMin().x, 100.0f * lastPlaced - 50.0f, kTol)
                << "frameFollowing " << c.frameFollowing << ", frame " << frame;
        }
        // A limited follow has ended its routine by now; the unlimited one is still running.
        EXPECT_EQ(f->isFollowing(), c.placements < 0) << c.frameFollowing;
    }
}

// Disabling ends the routine but keeps the target, so enabling can start again without a new
// SetFollowTarget call.
TEST_F(BoxFollower, DisablingStopsAndEnablingStartsAgain) {
    Kiva::SceneObject* target = WorldObject("Target", {0, 0, 0});
    auto* f = AddFollower<BoxUIFollower>();
    f->SetEnabled(false);
    f->SetFollowTarget(target->GetTransform());  // stored; follows once enabled
    EXPECT_FALSE(f->isFollowing());
    EXPECT_EQ(f->GetFollowTarget(), target->GetTransform());
    f->SetEnabled(true);
    EXPECT_TRUE(f->isFollowing());
    target->GetTransform()->SetPosition({2, 0, 0});
    Frames(1);
    ExpectRect(f, {150, -50}, {250, 50}, "following");
    f->SetEnabled(false);
    EXPECT_FALSE(f->isFollowing());
    target->GetTransform()->SetPosition({4, 0, 0});
    Frames(2);
    // Following the target to x = 4 would have given 350 to 450; the old rectangle shows that no
    // placement was made while disabled.
    ExpectRect(f, {150, -50}, {250, 50}, "stopped");
}

TEST_F(BoxFollower, DestroyedTargetLeavesTheRectangle) {
    Kiva::SceneObject* target = WorldObject("Target", {1, 0, 0});
    auto* f = AddFollower<ColliderUIFollower>();
    target->AddComponent<Kiva::SphereCollider>();
    f->SetFollowTarget(target->GetComponent<Kiva::SphereCollider>());
    // A sphere with its default radius of 0.5 at x = 1 covers 50 to 150 pixels.
    ExpectRect(f, {50, -50}, {150, 50}, "placed");
    // Destroyed at once while the follow is running, so the next frame already meets a dead
    // target.
    Kiva::Object::DestroyNow(target);
    LogCapture log;
    Frames(2);
    EXPECT_EQ(f->GetFollowTarget(), nullptr);
    ExpectRect(f, {50, -50}, {150, 50}, "after the target was destroyed");
    EXPECT_EQ(log.Count(Kiva::LogType::Error), 0u) << log.Dump();
}

// The box of each collider kind replaces what the editor set; a target that
// is not a collider keeps the stored box.
TEST_F(BoxFollower, ColliderShapesGiveTheBox) {
    enum class Kind { Sphere, Box, CapsuleAlongX, Controller, Odd, NotACollider };
    struct Case {
        const char* name;
        Kind kind;
        // These are compared for the collider rows; the row without a collider is judged by its
        // rectangle.
        Vector3 center, extents;  // m_TargetCenter, m_TargetExtends afterwards
        Vector2 offMin, offMax;   // target at (1, 0, 0)
    };
    const std::vector<Case> cases = {
        {"sphere radius 2", Kind::Sphere, {0, 1, 0}, {2, 2, 2}, {-100, -100}, {300, 300}},
        {"box half its size", Kind::Box, {0, 1, 0}, {1, 0.5f, 2}, {0, 50}, {200, 150}},
        {"capsule framed upright whatever its direction", Kind::CapsuleAlongX, {0, 1, 0}, {0.5f, 1.5f, 0.5f}, {50, -50}, {150, 250}},
        {"character controller", Kind::Controller, {0, 1, 0}, {0.25f, 1, 0.25f}, {75, 0}, {125, 200}},
        {"other collider by world bounds", Kind::Odd, {0, 1, 0}, {0.5f, 1, 2}, {50, 0}, {150, 200}},
        {"not a collider keeps the editor's box", Kind::NotACollider, {9, 9, 9}, {0.1f, 0.1f, 0.1f}, {890, 890}, {910, 910}},
    };
    for (const Case& c : cases) {
        Kiva::SceneObject* target = WorldObject(c.name, {1, 0, 0});
        // A transform is a component but not a collider. The NotACollider case leaves it in place,
        // the other cases replace it.
        Kiva::Component* component = target->GetTransform();
        switch (c.kind) {
            case Kind::Sphere: {
                auto* s = target->AddComponent<Kiva::SphereCollider>();
                s->SetCenter({0, 1, 0});
                // Radius 2 around world (1, 1, 0) reaches from -1 to 3 on both screen axes, which
                // is -100 to 300 pixels.
                s->SetRadius(2.0f);
                component = s;
                break;
            }
            case Kind::Box: {
                auto* b = target->AddComponent<Kiva::BoxCollider>();
                b->SetCenter({0, 1, 0});
                // The full size is halved for the box: (2, 1, 4) becomes (1, 0.5, 2).
                b->SetSize({2, 1, 4});
                component = b;
                break;
            }
            case Kind::CapsuleAlongX: {
                auto* k = target->AddComponent<Kiva::CapsuleCollider>();
                k->SetCenter({0, 1, 0});
                k->SetHeight(3.0f);
                // The capsule lies along x, yet half the height, 1.5, is still expected on y and
                // the default radius of 0.5 on x and z.
                k->SetDirection(Kiva::CapsuleDirection::X);
                component = k;
                break;
            }
            case Kind::Controller: {
                auto* k = target->AddComponent<Kiva::CharacterController>();
                k->SetCenter({0, 1, 0});
                // The height keeps its default. The expected half-size of 1 on y corresponds to a
                // height of 2.
                k->SetRadius(0.25f);
                component = k;
                break;
            }
            case Kind::Odd: component = target->AddComponent<OddCollider>(); break;
            case Kind::NotACollider: break;
        }
        auto* f = AddFollower<ColliderUIFollower>();
        f->frameFollowing = 0;
        // Far away from the expected boxes, so a collider that failed to replace the stored box
        // would show up near 900 pixels.
        f->m_TargetCenter = {8, 9, 9};
        f->m_TargetExtends = {0.1f, 0.1f, 0.1f};
        // Added to the target's x of 1 this gives world (9, 9, 0), and half-sizes of 0.1 make it
        // 890 to 910 pixels.
        if (c.kind == Kind::NotACollider) f->m_TargetCenter = {8, 9, 0};  // world (9, 9, 0)
        f->SetFollowTarget(component);
        ExpectRect(f, c.offMin, c.offMax, c.name);
        if (c.kind != Kind::NotACollider) {
            EXPECT_NEAR(f->m_TargetCenter.y, c.center.y, 1e-4f) << c.name;
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(f->m_TargetExtends[i], c.extents[i], 1e-4f) << c.name << " axis " << i;
        }
    }
}

TEST_F(BoxFollower, MeshTargetUsesTheSharedMeshBounds) {
    Kiva::SceneObject* target = WorldObject("Mesh", {0, 0, 0});
    target->GetTransform()->SetLocalScale({2, 2, 2});
    Kiva::Mesh* mesh = Kiva::Mesh::Create("Quad");
    // Two corner points are enough for bounds: x from -1 to 1 and y from 0.5 to 1.5 give centre
    // (0, 1, 0) and half-sizes (1, 0.5, 0). Scale 2 turns that into -200 to 200 and 100 to 300
    // pixels.
    mesh->SetVertices({{-1, 0.5f, 0}, {1, 1.5f, 0}});
    auto* filter = target->AddComponent<Kiva::MeshFilter>();
    filter->SetSharedMesh(mesh);
    auto* f = AddFollower<MeshUIFollower>();
    f->frameFollowing = 0;
    f->SetFollowTarget(filter);
    ExpectRect(f, {-200, 100}, {200, 300}, "mesh bounds under scale 2");
    EXPECT_EQ(f->m_TargetCenter, Vector3(0, 1, 0));
    EXPECT_EQ(f->m_TargetExtends, Vector3(1, 0.5f, 0));

    filter->SetSharedMesh(nullptr);  // no mesh: the stored box, no crash
    target->GetTransform()->SetPosition({1, 0, 0});
    // With frameFollowing at 0 no routine is running, so the new position is applied by hand. The
    // stored box, moved by one unit, gives -100 to 300 on x.
    f->UpdateUIRect();
    ExpectRect(f, {-100, 100}, {300, 300}, "without a mesh");
}

// The rectangle covers the renderer's axis-aligned world bounds: a unit
// square turned by a about z spans (|cos a| + |sin a|) / 2 on each side.
TEST_F(BoxFollower, RendererTargetCoversItsWorldBoundsWhateverTheRotation) {
    // 100 by 100 pixels make one world unit, which the half-width of 50 at 0 degrees reflects.
    Kiva::Sprite* sprite = Kiva::Sprite::Create("Square", Kiva::Rect{0, 0, 100, 100});
    // The angles include an unturned square, a quarter turn and 200 degrees, where sine and cosine
    // are both negative and the absolute values matter.
    for (float degrees : {0.0f, 30.0f, 45.0f, 90.0f, 200.0f}) {
        Kiva::SceneObject* target = WorldObject("Sprite", {1, 1, 0});
        target->GetTransform()->SetLocalEuler({0, 0, degrees});
        auto* renderer = target->AddComponent<Kiva::SpriteRenderer>();
        renderer->SetSprite(sprite);
        auto* f = AddFollower<RendererUIFollower>();
        f->frameFollowing = 0;
        f->SetFollowTarget(renderer);
        const float a = glm::radians(degrees);
        // At 45 degrees the half-width is 50 * 1.414, about 70.7 pixels; at 90 degrees it is 50
        // again.
        const float half = 50.0f * (std::fabs(std::cos(a)) + std::fabs(std::sin(a)));
        ExpectRect(f, {100 - half, 100 - half}, {100 + half, 100 + half}, std::to_string(degrees) + " degrees");
        // The renderer sits at (1, 1, 0) and the stored centre must be 0, because the follower
        // adds the target's position when it places the box.
        EXPECT_NEAR(f->m_TargetCenter.x, 0.0f, 1e-4f) << "the bounds centre relative to the target";
    }
}

// First checks which components each follower accepts, then how its typed target is written and
// read. A typed setter given some other component looks for a fitting one on the same object.
TEST_F(BoxFollower, TargetKindsAndTypedViews) {
    Kiva::SceneObject* target = WorldObject("Target", {0, 0, 0});
    // The box collider is added before the sphere; the later check for the first collider of the
    // object relies on this order.
    auto* box = target->AddComponent<Kiva::BoxCollider>();
    auto* sphere = target->AddComponent<Kiva::SphereCollider>();
    auto* renderer = target->AddComponent<Kiva::SpriteRenderer>();
    auto* filter = target->AddComponent<Kiva::MeshFilter>();
    auto* boxF = AddFollower<BoxUIFollower>("Box");
    auto* colliderF = AddFollower<ColliderUIFollower>("Collider");
    auto* meshF = AddFollower<MeshUIFollower>("Mesh");
    auto* rendererF = AddFollower<RendererUIFollower>("Renderer");

    struct Case {
        IUIFollower* follower;
        Kiva::Component* target;
        bool can;
    };
    // The plain box follower takes any of the listed components but not null. The others accept
    // just their own kind.
    const std::vector<Case> cases = {
        {boxF, target->GetTransform(), true}, {boxF, renderer, true},     {boxF, nullptr, false},
        {colliderF, box, true},               {colliderF, renderer, false}, {meshF, filter, true},
        {meshF, box, false},                  {rendererF, renderer, true},  {rendererF, filter, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.follower->CanFollowTarget(c.target), c.can)
            << c.follower->GetSupportTargetType().name << " / " << (c.target ? c.target->Class()->name : "null");

    colliderF->SetColliderTarget(sphere);
    EXPECT_EQ(colliderF->colliderTarget(), sphere) << "a collider given is stored as it is";
    colliderF->SetColliderTarget(target->GetTransform());
    EXPECT_EQ(colliderF->colliderTarget(), box) << "another component: the first collider of its object";
    EXPECT_FALSE(colliderF->isFollowing()) << "writing a view does not start following";
    colliderF->SetColliderTarget(nullptr);
    EXPECT_EQ(colliderF->GetFollowTarget(), nullptr);
    // The generic setter is given a mesh filter, which is no renderer, so the typed view has
    // nothing to return.
    rendererF->SetFollowTarget(filter);
    EXPECT_EQ(rendererF->rendererTarget(), nullptr) << "a view of another kind reads null";
    // A box collider is not a mesh filter, so the setter finds the filter that shares its object.
    meshF->SetMeshFilterTarget(box);
    EXPECT_EQ(meshF->meshFilterTarget(), filter);
    rendererF->SetRendererTarget(box);
    EXPECT_EQ(rendererF->rendererTarget(), renderer);
}

// A follower and its target come from one template: the reference has to be resolved in the copy,
// and following has to start without a SetFollowTarget call.
TEST_F(BoxFollower, TemplatesCarryFollowersAndTheirTargets) {
    // "m_WorldTarget" names the id of the ball, and the fields given here are the ones checked on
    // the copy.
    Kiva::SceneObject* tmpl = Kiva::ObjectTemplate::Parse(R"({"object": {"name": "Mark", "rect": {}, "children": [
        {"name": "Ball", "id": "ball", "components": [{"type": "SphereCollider", "fields": {"radius": 1}}]},
        {"name": "Frame", "rect": {}, "components": [{"type": "ColliderUIFollower", "fields": {
            "m_WorldTarget": {"ref": "ball"}, "m_OutlineSize": [4, 4], "frameFollowing": 5}}]}]}})",
                                                          "mark.tmpl");
    ASSERT_NE(tmpl, nullptr);
    Kiva::SceneObject* copy = Kiva::Instantiate(tmpl, canvas->GetTransform());
    ASSERT_NE(copy, nullptr);
    auto* f = copy->GetTransform()->Find("Frame")->GetSceneObject()->GetComponent<ColliderUIFollower>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->frameFollowing, 5);
    EXPECT_EQ(f->m_OutlineSize, Vector2(4.0f));
    EXPECT_TRUE(f->isFollowing()) << "a target from the file starts following on wake";
    // The stored half-sizes are in the ball's local space, so the canvas scale does not appear
    // here; it takes effect when the box is projected.
    EXPECT_EQ(f->m_TargetExtends, Vector3(1.0f)) << "the sphere's radius";
    // The copy hangs under the canvas (0.01 world units per pixel): the ball
    // of radius 1 spans one pixel each way, plus the outline.
    ExpectRect(f, {-5, -5}, {5, 5}, "the ball, outline 4");
    ASSERT_NE(f->colliderTarget(), nullptr);
    // A reference left pointing at the template would give a collider whose parent is the
    // template's root, not the copy's.
    EXPECT_EQ(f->colliderTarget()->GetSceneObject()->GetTransform()->parent(), copy->GetTransform())
        << "the reference points into the copy";
}

}  // namespace
}  // namespace Tavo::Testing
