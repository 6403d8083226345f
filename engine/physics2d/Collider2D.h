#pragma once
// 2D colliders: a box or a circle in the plane of the object's transform.
//
// The world shape follows the transform: its centre is the object's position
// plus the offset scaled by the object's x/y scale and turned by its rotation
// about the view axis (z); a box's size is scaled by |scale.x|, |scale.y|; a
// circle's radius by the larger of the two. The object's layer (SceneObject::
// layer) is the collider's layer for queries. A collider is part of the
// physics world while it is enabled on an active object; it rides on the
// Rigidbody2D of its own object when there is one, else it is static.
//
// Main thread only. Changes take effect at the next physics step or query.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Kiva {

class Rigidbody2D;
namespace Physics2DDetail {
struct ColliderProxy;
class PhysicsWorld;
}  // namespace Physics2DDetail

class Collider2D : public Behaviour {
public:
    ~Collider2D() override;

    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 offset);
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);

    // The enabled Rigidbody2D of this object, or null (static collider).
    Rigidbody2D* attachedRigidbody() const;

    // World placement of the shape (see the header comment).
    Vector2 worldCenter() const;
    float worldRotation() const;  // radians about z, in (-pi, pi]
    // Whether `point` lies inside or on the world shape.
    bool OverlapPoint(Vector2 point) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider2D() = default;
    void MarkChanged();

    Vector2 offset_{0.0f, 0.0f};
    bool isTrigger_ = false;

private:
    friend class Physics2DDetail::PhysicsWorld;
    friend void RegisterPhysics2DComponents();
    Physics2DDetail::ColliderProxy* proxy_ = nullptr;
    unsigned proxyGeneration_ = 0;
};

class BoxCollider2D final : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size);
    Vector2 worldSize() const;  // scaled width and height

private:
    friend void RegisterPhysics2DComponents();
    Vector2 size_{1.0f, 1.0f};
};

class CircleCollider2D final : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float worldRadius() const;

private:
    friend void RegisterPhysics2DComponents();
    float radius_ = 0.5f;
};

// Registers the physics components for scene files (fields "offset",
// "isTrigger", "size" / "radius"; Rigidbody2D "bodyType", "gravityScale").
void RegisterPhysics2DComponents();

}  // namespace Kiva
