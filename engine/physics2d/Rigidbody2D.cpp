/*
 * Ties a component's stored motion settings to the Box2D body that the current PhysicsWorld may
 * hold for it. Enabling registers the component, while disabling and destruction remove it.
 * Velocity setters write the member and any live body, and the getters prefer the live body; body
 * type and gravity scale are only stored here.
 */
#include "engine/physics2d/Rigidbody2D.h"

#include <cmath>

#include "engine/core/Log.h"
#include "internal/PhysicsWorld.h"

namespace Kiva {

using Physics2DDetail::PhysicsWorld;

Rigidbody2D::~Rigidbody2D() {
    // Uses Current() rather than Ensure(), so destroying a component after the world is gone does
    // not create a new one.
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveBody(this);
}

void Rigidbody2D::OnEnable() { PhysicsWorld::Ensure().AddBody(this); }

void Rigidbody2D::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveBody(this);
}

namespace {
// Null when there is no world, no proxy, or a proxy without a body; callers then fall back to the
// stored members.
b2Body* LiveBody(const Rigidbody2D* rb) {
    PhysicsWorld* w = PhysicsWorld::Current();
    Physics2DDetail::BodyProxy* p = w ? w->BodyOf(rb) : nullptr;
    return p ? p->body : nullptr;
}
}  // namespace

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type != RigidbodyType2D::Dynamic && type != RigidbodyType2D::Kinematic && type != RigidbodyType2D::Static) {
        Log::Error("Rigidbody2D.SetBodyType: unknown body type", this);
        return;
    }
    bodyType_ = type;
}

Vector2 Rigidbody2D::velocity() const {
    if (b2Body* b = LiveBody(this)) return {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    return velocity_;
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    // NaN or infinity in either component leaves both the stored and the live velocity as they
    // were.
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
        Log::Error("Rigidbody2D.SetVelocity: the velocity is not finite", this);
        return;
    }
    // Stored even when a body exists, because velocity() returns this member once there is no body
    // to ask.
    velocity_ = v;
    if (b2Body* b = LiveBody(this)) b->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::angularVelocity() const {
    if (b2Body* b = LiveBody(this)) return b->GetAngularVelocity();
    return angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float w) {
    if (!std::isfinite(w)) {
        Log::Error("Rigidbody2D.SetAngularVelocity: the value is not finite", this);
        return;
    }
    angularVelocity_ = w;
    if (b2Body* b = LiveBody(this)) b->SetAngularVelocity(w);
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!std::isfinite(scale)) {
        Log::Error("Rigidbody2D.SetGravityScale: the scale is not finite", this);
        return;
    }
    gravityScale_ = scale;
}

}  // namespace Kiva
