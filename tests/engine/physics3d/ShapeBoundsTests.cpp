// 3D shape data: the world bounds of colliders under moved, rotated and
// scaled transforms, mesh bounds, and the shapes read from template files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/CapsuleCollider.h"
#include "engine/physics3d/CharacterController.h"
#include "engine/physics3d/Physics3DComponents.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;
using Tavo::Testing::EngineFixture;
using Tavo::Testing::LogCapture;

namespace {

// Wide enough for the five-digit constants in the expected values, such as 0.70711, and for
// rounding in the rotations.
constexpr float kTol = 1e-4f;

// Compares axis by axis, so a failure names both the case and the axis, 0 to 2 for x to z.
void ExpectBounds(const Bounds& b, Vector3 centre, Vector3 extents, const std::string& what) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.center[i], centre[i], kTol) << what << " centre axis " << i;
        EXPECT_NEAR(b.extents[i], extents[i], kTol) << what << " extents axis " << i;
    }
}

class ShapeBounds : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Templates name their components by type string, so the types are registered before each
        // test body runs.
        RegisterPhysics3DComponents();
        RegisterRenderComponents();
    }
    // An object under a parent, so parent placement counts too.
    static SceneObject* Place(Vector3 position, Vector3 euler, Vector3 scale, Vector3 parentScale = Vector3(1.0f)) {
        SceneObject* parent = SceneObject::Create("Parent");
        parent->GetTransform()->SetLocalScale(parentScale);
        SceneObject* o = SceneObject::Create("Shape");
        o->GetTransform()->SetParent(parent->GetTransform(), false);
        // The position is set in world space, rotation and scale locally. The one case with a
        // scaled parent sits at the origin, where that difference does not show.
        o->GetTransform()->SetPosition(position);
        o->GetTransform()->SetLocalEuler(euler);
        o->GetTransform()->SetLocalScale(scale);
        return o;
    }
};

// Each row places an object with one collider of fixed local shape and gives the world box
// expected from the transform. The box is checked as centre and half sizes, so a box 2 x 4 x 6 has
// extents (1, 2, 3) when not turned.
TEST_F(ShapeBounds, CollidersGiveTheirWorldAxisAlignedBox) {
    // The capsule's axis is part of the kind, so one switch value picks both the component and its
    // direction.
    enum class Kind { Sphere, Box, CapsuleX, CapsuleY, CapsuleZ, Controller };
    struct Case {
        const char* name;
        Kind kind;
        // For a sphere, scale (1, 3, 2) applies its largest factor to the radius, giving 3, while
        // the centre (1, 0, 0) is scaled per axis and stays at x 1. A negative scale mirrors the
        // centre but leaves the extents positive.
        Vector3 position, euler, scale;
        // A turned box gets the box around its corners: at 45 degrees about y, the half sizes 1
        // and 3 give (1 + 3) * 0.70711 = 2.82843 on both x and z. The centre (1, 0, 0) turns to
        // (0.70711, 0, -0.70711).
        Vector3 centre, extents;
        // Last and with a default, so that rows without a scaled parent can leave it out.
        Vector3 parentScale = Vector3(1.0f);
    };
    // Shapes: sphere r 1 at local (1, 0, 0); box 2 x 4 x 6 at (1, 0, 0);
    // capsules r 0.5, height 4 at (1, 0, 0); controller r 0.5, height 3.
    const std::vector<Case> cases = {
        {"sphere moved", Kind::Sphere, {5, 0, 0}, {0, 0, 0}, {1, 1, 1}, {6, 0, 0}, {1, 1, 1}},
        {"sphere takes the largest scale", Kind::Sphere, {0, 0, 0}, {0, 0, 0}, {1, 3, 2}, {1, 0, 0}, {3, 3, 3}},
        {"sphere under a scaled parent", Kind::Sphere, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {2, 0, 0}, {2, 2, 2}, {2, 2, 2}},
        {"sphere centre rotates", Kind::Sphere, {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {0, 1, 0}, {1, 1, 1}},
        {"box plain", Kind::Box, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {1, 2, 3}},
        {"box turned 90 about z swaps x and y", Kind::Box, {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {0, 1, 0}, {2, 1, 3}},
        {"box turned 45 about y", Kind::Box, {0, 0, 0}, {0, 45, 0}, {1, 1, 1}, {0.70711f, 0, -0.70711f}, {2.82843f, 2, 2.82843f}},
        {"box scaled", Kind::Box, {0, 0, 0}, {0, 0, 0}, {2, 1, 0.5f}, {2, 0, 0}, {2, 2, 1.5f}},
        {"box mirrored by a negative scale", Kind::Box, {0, 0, 0}, {0, 0, 0}, {-1, 1, 1}, {-1, 0, 0}, {1, 2, 3}},
        {"capsule along x", Kind::CapsuleX, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {2, 0.5f, 0.5f}},
        {"capsule along y", Kind::CapsuleY, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0.5f, 2, 0.5f}},
        {"capsule along z", Kind::CapsuleZ, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0.5f, 0.5f, 2}},
        {"capsule along y turned onto x", Kind::CapsuleY, {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {0, 1, 0}, {2, 0.5f, 0.5f}},
        {"capsule radius follows the wider cross scale", Kind::CapsuleY, {0, 0, 0}, {0, 0, 0}, {1, 1, 3}, {1, 0, 0}, {1.5f, 2, 1.5f}},
        {"capsule squashed into a sphere", Kind::CapsuleY, {0, 0, 0}, {0, 0, 0}, {1, 0.1f, 1}, {1, 0, 0}, {0.5f, 0.5f, 0.5f}},
        {"controller upright", Kind::Controller, {0, 2, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 0}, {0.5f, 1.5f, 0.5f}},
        {"controller scaled", Kind::Controller, {0, 0, 0}, {0, 0, 0}, {2, 2, 2}, {2, 0, 0}, {1, 3, 1}},
    };
    // Capsule height includes the round ends, so height 4 reaches 2 from the centre. At y scale
    // 0.1 the height is 0.4, less than the diameter 1, so the half height is held at the radius
    // 0.5. With z scale 3 the radius becomes 0.5 * 3 = 1.5 on both cross axes.
    for (const Case& c : cases) {
        SceneObject* o = Place(c.position, c.euler, c.scale, c.parentScale);
        // Held through the base type, so the bounds are read the same way for every kind.
        Collider* collider = nullptr;
        switch (c.kind) {
            case Kind::Sphere: {
                auto* s = o->AddComponent<SphereCollider>();
                s->SetCenter({1, 0, 0});
                s->SetRadius(1.0f);
                collider = s;
                break;
            }
            case Kind::Box: {
                auto* b = o->AddComponent<BoxCollider>();
                b->SetCenter({1, 0, 0});
                b->SetSize({2, 4, 6});
                collider = b;
                break;
            }
            case Kind::CapsuleX:
            case Kind::CapsuleY:
            case Kind::CapsuleZ: {
                auto* k = o->AddComponent<CapsuleCollider>();
                k->SetCenter({1, 0, 0});
                k->SetRadius(0.5f);
                k->SetHeight(4.0f);
                // The three capsule kinds share this branch and differ only in the axis chosen
                // here.
                k->SetDirection(c.kind == Kind::CapsuleX   ? CapsuleDirection::X
                                : c.kind == Kind::CapsuleY ? CapsuleDirection::Y
                                                           : CapsuleDirection::Z);
                collider = k;
                break;
            }
            case Kind::Controller: {
                // The radius is not set, so the expected 0.5 rests on the component's default. At
                // scale 2 that gives a radius of 1 and a half height of 3.
                auto* k = o->AddComponent<CharacterController>();
                k->SetCenter({1, 0, 0});
                k->SetHeight(3.0f);
                collider = k;
                break;
            }
        }
        ExpectBounds(collider->bounds(), c.centre, c.extents, c.name);
    }
}

TEST_F(ShapeBounds, NegativeSizesAreRefusedAndKeepTheShape) {
    SceneObject* o = SceneObject::Create("Shapes");
    auto* sphere = o->AddComponent<SphereCollider>();
    auto* box = o->AddComponent<BoxCollider>();
    auto* capsule = o->AddComponent<CapsuleCollider>();
    // Starts after the components are added, so the count covers only what the three setters log.
    LogCapture log;
    sphere->SetRadius(-1.0f);
    // One negative axis is enough to refuse the whole size; the valid 1s are not taken over
    // either, and the default of 1 on each axis stays.
    box->SetSize({1, -2, 1});
    capsule->SetHeight(-3.0f);
    EXPECT_EQ(sphere->radius(), SphereCollider::kDefaultRadius);
    EXPECT_EQ(box->size(), Vector3(1.0f));
    EXPECT_EQ(capsule->height(), CapsuleCollider::kDefaultHeight);
    EXPECT_EQ(log.Count(LogType::Error), 3u) << log.Dump();
}

TEST_F(ShapeBounds, MeshBoundsEncloseItsVerticesAndTheFilterSharesIt) {
    Mesh* mesh = Mesh::Create("Wedge");
    mesh->SetVertices({{-1, 0, 2}, {3, 1, 2}, {0, -2, 4}});
    // The vertices run from (-1, -2, 2) to (3, 1, 4), so the centre is (1, -0.5, 3) and the half
    // sizes are (2, 1.5, 1).
    ExpectBounds(mesh->bounds(), {1, -0.5f, 3}, {2, 1.5f, 1}, "vertices");
    mesh->SetVertices({});
    // Without vertices the bounds fall back to a zero box at the origin and keep nothing of the
    // earlier shape.
    ExpectBounds(mesh->bounds(), {0, 0, 0}, {0, 0, 0}, "no vertices");

    auto* a = SceneObject::Create("A")->AddComponent<MeshFilter>();
    auto* b = SceneObject::Create("B")->AddComponent<MeshFilter>();
    a->SetSharedMesh(mesh);
    b->SetSharedMesh(mesh);
    // Both filters hand out the same mesh object, not copies of it.
    EXPECT_EQ(a->sharedMesh(), b->sharedMesh());
    // The mesh is destroyed while both filters still refer to it; a filter must then return null,
    // not a stale pointer.
    Object::DestroyNow(mesh);
    EXPECT_EQ(a->sharedMesh(), nullptr) << "a destroyed mesh reads as missing";
}

TEST_F(ShapeBounds, TemplatesCarryTheShapesAndInstancesCopyThem) {
    SceneObject* tmpl = ObjectTemplate::Parse(R"({"object": {"name": "Unit", "components": [
        {"type": "SphereCollider", "fields": {"center": [0, 1, 0], "radius": 2}},
        {"type": "BoxCollider", "fields": {"center": [1, 0, 0], "size": [2, 2, 2]}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": 3, "direction": 2}},
        {"type": "CharacterController", "fields": {"center": [0, 1, 0], "radius": 0.3, "height": 1.8}},
        {"type": "MeshFilter"}]}})",
                                              "unit.tmpl");
    ASSERT_NE(tmpl, nullptr);
    // The checks below read the instance, so a value has to survive both parsing and copying.
    SceneObject* copy = Instantiate(tmpl);
    ASSERT_NE(copy, nullptr);
    auto* sphere = copy->GetComponent<SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->center(), Vector3(0, 1, 0));
    EXPECT_EQ(sphere->radius(), 2.0f);
    EXPECT_EQ(copy->GetComponent<BoxCollider>()->size(), Vector3(2.0f));
    // The template stores the direction as a number, and 2 stands for the z axis.
    EXPECT_EQ(copy->GetComponent<CapsuleCollider>()->direction(), CapsuleDirection::Z);
    EXPECT_FLOAT_EQ(copy->GetComponent<CharacterController>()->height(), 1.8f);
    EXPECT_NE(copy->GetComponent<MeshFilter>(), nullptr);
    // Looking up the base type gathers all derived shapes. The controller counts as a collider and
    // the mesh filter does not, so five components give four.
    std::vector<Collider*> colliders;
    copy->GetComponents(colliders);
    EXPECT_EQ(colliders.size(), 4u) << "every shape is a collider";
}

}  // namespace
