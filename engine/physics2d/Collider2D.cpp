/*
 * Holds the values that describe a box or circle collider and answers geometric questions about
 * them from the object's current transform. Enabling a collider puts it into the physics world and
 * disabling or destroying it takes it out. The setters check their input, store it and mark the
 * collider as changed; the world reads the values when it next synchronises. Point tests here work
 * without the world, so they also answer for a disabled collider.
 */
#include "engine/physics2d/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "internal/PhysicsWorld.h"

namespace Kiva {

using Physics2DDetail::PhysicsWorld;

// A collider may be destroyed while it is still in the world. Removing one that has already left
// does nothing, so a preceding OnDisable does no harm.
Collider2D::~Collider2D() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveCollider(this);
}

// Ensure() creates the world if there is none. The other calls here use Current(), so that
// disabling or destroying a collider does not bring a world back.
void Collider2D::OnEnable() { PhysicsWorld::Ensure().AddCollider(this); }

void Collider2D::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveCollider(this);
}

void Collider2D::MarkChanged() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderChanged(this);
}

void Collider2D::SetOffset(Vector2 offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        Log::Error("Collider2D.SetOffset: the offset is not finite", this);
        return;
    }
    offset_ = offset;
    MarkChanged();
}

void Collider2D::SetTrigger(bool trigger) {
    isTrigger_ = trigger;
    MarkChanged();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // A disabled or inactive body counts as none, which makes the collider static.
    Rigidbody2D* rb = GetComponent<Rigidbody2D>();
    return rb && rb->IsEnabledAndActive() ? rb : nullptr;
}

Vector2 Collider2D::worldCenter() const {
    const Transform* t = GetTransform();
    const Vector3 p = t->position();
    const Vector3 scale = t->worldScale();
    const float a = worldRotation();
    const float ox = offset_.x * scale.x, oy = offset_.y * scale.y;
    // Scale, then rotation, then position. Offset (1, 0), scale 2, a quarter turn and position (5,
    // 5) give (5, 7).
    return {p.x + ox * std::cos(a) - oy * std::sin(a), p.y + ox * std::sin(a) + oy * std::cos(a)};
}

float Collider2D::worldRotation() const { return Physics2DDetail::PoseOf(GetTransform()).angle; }

bool Collider2D::OverlapPoint(Vector2 point) const {
    const Vector2 c = worldCenter();
    const float dx = point.x - c.x, dy = point.y - c.y;
    if (const auto* box = dynamic_cast<const BoxCollider2D*>(this)) {
        const float a = worldRotation();
        // Turns the difference back by the shape's angle, so the box can be tested along its own
        // axes. A 4 by 2 box at the origin, turned by 90 degrees, contains (0, 1.5): lx is 1.5,
        // within 2, and ly is 0.
        const float lx = dx * std::cos(a) + dy * std::sin(a);
        const float ly = -dx * std::sin(a) + dy * std::cos(a);
        const Vector2 size = box->worldSize();
        return std::fabs(lx) <= size.x * 0.5f && std::fabs(ly) <= size.y * 0.5f;
    }
    if (const auto* circle = dynamic_cast<const CircleCollider2D*>(this)) {
        const float r = circle->worldRadius();
        return dx * dx + dy * dy <= r * r;
    }
    return false;
}

void BoxCollider2D::SetSize(Vector2 size) {
    if (!(std::isfinite(size.x) && std::isfinite(size.y) && size.x >= 0 && size.y >= 0)) {
        Log::Error("BoxCollider2D.SetSize: the size must be finite and not negative", this);
        return;
    }
    size_ = size;
    MarkChanged();
}

Vector2 BoxCollider2D::worldSize() const {
    const Vector3 scale = GetTransform()->worldScale();
    return {std::fabs(size_.x * scale.x), std::fabs(size_.y * scale.y)};
}

void CircleCollider2D::SetRadius(float radius) {
    if (!(std::isfinite(radius) && radius >= 0)) {
        Log::Error("CircleCollider2D.SetRadius: the radius must be finite and not negative", this);
        return;
    }
    radius_ = radius;
    MarkChanged();
}

float CircleCollider2D::worldRadius() const {
    const Vector3 scale = GetTransform()->worldScale();
    // A circle stays a circle under uneven scale: radius 0.5 with scale (-3, 2) gives 1.5.
    return std::fabs(radius_) * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

void RegisterPhysics2DComponents() {
    ComponentRegistry::Register<Collider2D>("Collider2D")
        .Field("offset", &Collider2D::offset_)
        .Field("isTrigger", &Collider2D::isTrigger_);
    ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D").Base<Collider2D>().Field("size", &BoxCollider2D::size_);
    ComponentRegistry::Register<CircleCollider2D>("CircleCollider2D")
        .Base<Collider2D>()
        .Field("radius", &CircleCollider2D::radius_);
    ComponentRegistry::Register<Rigidbody2D>("Rigidbody2D")
        .Field("bodyType", &Rigidbody2D::bodyType_)
        .Field("gravityScale", &Rigidbody2D::gravityScale_);
}

}  // namespace Kiva
