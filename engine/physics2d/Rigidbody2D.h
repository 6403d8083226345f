#pragma once
// Rigidbody2D: makes the colliders of its object a moving body.
//
//   Dynamic    moved by the physics step (gravity × gravityScale, contacts,
//              its velocity); the step writes its position and z rotation
//              back to the transform
//   Kinematic  moves only by its velocity, pushes dynamic bodies, is not pushed
//   Static     does not move by itself (the transform places it)
//
// Setting the transform (teleporting) moves the body before the next step.
// Main thread only.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Kiva {

namespace Physics2DDetail {
struct BodyProxy;
class PhysicsWorld;
}  // namespace Physics2DDetail

enum class RigidbodyType2D : int { Dynamic = 0, Kinematic = 1, Static = 2 };

class Rigidbody2D final : public Behaviour {
public:
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    Vector2 velocity() const;
    void SetVelocity(Vector2 velocity);
    float angularVelocity() const;  // radians per second
    void SetAngularVelocity(float radiansPerSecond);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics2DDetail::PhysicsWorld;
    friend void RegisterPhysics2DComponents();
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float gravityScale_ = 1.0f;
    Vector2 velocity_{0.0f, 0.0f};  // kept while no body exists
    float angularVelocity_ = 0.0f;
    Physics2DDetail::BodyProxy* proxy_ = nullptr;
    unsigned proxyGeneration_ = 0;
};

}  // namespace Kiva
