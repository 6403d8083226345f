#pragma once
// The Box2D world behind Physics2D. Only this module's sources see Box2D.
//
// Ownership: the world owns one proxy per registered collider and body; a
// component points at its proxy only while its generation matches the
// world's (a new world after an engine shutdown invalidates every pointer).
// Box2D objects are touched only here, outside b2World::Step callbacks except
// for recording contact events.
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace Kiva::Physics2DDetail {

// Shape of a collider in its body's frame, as last given to Box2D.
struct LocalShape {
    bool circle = false;
    float x = 0, y = 0;    // centre
    float hx = 0, hy = 0;  // half extents; circle: radius in hx
    bool sensor = false;
    bool operator==(const LocalShape&) const = default;
};

struct Pose {
    float x = 0, y = 0, angle = 0;
    bool operator==(const Pose&) const = default;
};

struct ColliderProxy {
    Collider2D* collider = nullptr;
    Ref<Collider2D> ref;
    unsigned long long serial = 0;  // joins the world in this order
    b2Body* ownBody = nullptr;      // static body of a collider without Rigidbody2D
    b2Body* attachedTo = nullptr;   // the body holding `fixture`
    b2Fixture* fixture = nullptr;
    LocalShape shape;
    Pose ownPose;
    bool changed = true;
};

struct BodyProxy {
    Rigidbody2D* rigidbody = nullptr;
    b2Body* body = nullptr;
    Pose written;  // the pose last synchronised with the transform
};

struct ContactEvent {
    bool begin = false;
    Ref<Collider2D> a, b;
    unsigned long long serialA = 0, serialB = 0;
    bool trigger = false;
};

class PhysicsWorld : public b2ContactListener {
public:
    static PhysicsWorld* Current();   // null when none exists
    static PhysicsWorld& Ensure();    // creates one when needed
    static void DestroyCurrent();
    static unsigned generation();

    void AddCollider(Collider2D* c);
    void RemoveCollider(Collider2D* c);
    void ColliderChanged(Collider2D* c);
    void AddBody(Rigidbody2D* rb);
    void RemoveBody(Rigidbody2D* rb);
    BodyProxy* BodyOf(const Rigidbody2D* rb) const;
    ColliderProxy* ProxyOf(const Collider2D* c) const;

    // Brings Box2D in line with the transforms and components.
    void Sync();
    void Step(float seconds);
    void SetGravity(Vector2 g) { world_.SetGravity(b2Vec2(g.x, g.y)); }
    Vector2 gravity() const { return {world_.GetGravity().x, world_.GetGravity().y}; }
    b2World& world() { return world_; }

    // b2ContactListener (inside Step, or when fixtures are destroyed).
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    ~PhysicsWorld() override;

private:
    PhysicsWorld();
    void SyncBody(BodyProxy& p);
    void SyncCollider(ColliderProxy& p);
    void DropFixture(ColliderProxy& p);
    void Record(b2Contact* contact, bool begin);
    void DeliverContacts();

    b2World world_;
    std::vector<std::unique_ptr<ColliderProxy>> colliders_;
    std::vector<std::unique_ptr<BodyProxy>> bodies_;
    std::vector<ContactEvent> pending_;
    std::vector<ContactEvent> touching_;  // begun, not yet ended, in begin order
    unsigned long long nextSerial_ = 1;
    bool stepping_ = false;
};

// World pose of an object: position x, y and rotation about z.
Pose PoseOf(const Transform* t);

}  // namespace Kiva::Physics2DDetail
