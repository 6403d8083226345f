/*
 * Mirrors colliders and rigidbodies into one Box2D world and carries the results back. Enabled
 * components get a proxy at once, while bodies and fixtures are made or updated in Sync, which
 * runs before every step that does work and before queries. A step then moves the bodies, writes
 * poses and velocities back to the components and delivers contacts. Box2D's contact callbacks
 * only queue events, so game code runs after the step, when it may change the world. Proxies are
 * owned here; components hold plain pointers to them, which count only while their generation
 * matches.
 */
#include "internal/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Kiva::Physics2DDetail {
namespace {

// Tuning (world units are metres to Box2D).
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Applied to half sizes and radii, so the thinnest box is 0.001 wide.
constexpr float kMinExtent = 0.0005f;  // degenerate shapes are widened to this (Box2D needs area)
// Mass is density times area: a dynamic box of 2 by 1 has mass 2.
constexpr float kDensity = 1.0f;
constexpr float kFriction = 0.4f;

std::unique_ptr<PhysicsWorld>& Slot() {
    static std::unique_ptr<PhysicsWorld> world;
    return world;
}
// Rises when a world is created and again when it is destroyed, so a proxy pointer stamped under
// one world is not accepted under the next.
unsigned g_generation = 1;

// A pose with NaN or infinity is kept out of Box2D, where it would spoil the simulation.
bool Finite(const Pose& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.angle); }

b2BodyType ToBox2D(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

// Builds the shape in the body's frame: scaled but not rotated, since the body carries the
// rotation. hx and hy are half sizes, and a circle keeps its radius in hx. A 2 by 1 box under
// scale (-3, 2) gives hx 3 and hy 1, while the offset keeps the sign of the scale and is mirrored.
LocalShape ShapeOf(const Collider2D& c) {
    LocalShape s;
    const Vector3 scale = c.GetTransform()->worldScale();
    s.x = c.offset().x * scale.x;
    s.y = c.offset().y * scale.y;
    s.sensor = c.IsTrigger();
    if (const auto* box = dynamic_cast<const BoxCollider2D*>(&c)) {
        s.hx = std::fabs(box->size().x * scale.x) * 0.5f;
        s.hy = std::fabs(box->size().y * scale.y) * 0.5f;
    } else if (const auto* circle = dynamic_cast<const CircleCollider2D*>(&c)) {
        s.circle = true;
        s.hx = std::fabs(circle->radius()) * std::max(std::fabs(scale.x), std::fabs(scale.y));
    }
    return s;
}

bool Finite(const LocalShape& s) {
    return std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.hx) && std::isfinite(s.hy);
}

}  // namespace

Pose PoseOf(const Transform* t) {
    const Vector3 p = t->position();
    // The angle is read from where the rotation sends the x axis. A quarter turn about z sends it
    // to (0, 1, 0), and atan2(1, 0) is about 1.57.
    const Vector3 right = t->rotation() * Vector3(1.0f, 0.0f, 0.0f);
    return Pose{p.x, p.y, std::atan2(right.y, right.x)};
}

PhysicsWorld* PhysicsWorld::Current() { return Slot().get(); }

PhysicsWorld& PhysicsWorld::Ensure() {
    if (!Slot()) {
        Slot().reset(new PhysicsWorld());
        ++g_generation;
    }
    return *Slot();
}

void PhysicsWorld::DestroyCurrent() {
    if (!Slot()) return;
    Slot().reset();
    ++g_generation;
}

unsigned PhysicsWorld::generation() { return g_generation; }

PhysicsWorld::PhysicsWorld() : world_(b2Vec2(0.0f, -9.81f)) { world_.SetContactListener(this); }

PhysicsWorld::~PhysicsWorld() {
    // Detached first, so that nothing is reported to a half-destroyed object. The components
    // outlive the world, so their pointers to the proxies are cleared below.
    world_.SetContactListener(nullptr);
    for (auto& p : colliders_) p->collider->proxy_ = nullptr;
    for (auto& p : bodies_) p->rigidbody->proxy_ = nullptr;
}

ColliderProxy* PhysicsWorld::ProxyOf(const Collider2D* c) const {
    // Both tests are needed: a null pointer means not in the world, and a stale generation means
    // the pointer belongs to an earlier world.
    return c->proxy_ && c->proxyGeneration_ == g_generation ? c->proxy_ : nullptr;
}

BodyProxy* PhysicsWorld::BodyOf(const Rigidbody2D* rb) const {
    return rb->proxy_ && rb->proxyGeneration_ == g_generation ? rb->proxy_ : nullptr;
}

void PhysicsWorld::AddCollider(Collider2D* c) {
    // Adding a collider twice keeps the first proxy and its serial.
    if (ProxyOf(c)) return;
    auto p = std::make_unique<ColliderProxy>();
    p->collider = c;
    p->ref = c;
    // Serials rise in joining order and are not handed out again within a world, so they identify
    // a contact pair even after its proxies are gone.
    p->serial = nextSerial_++;
    c->proxy_ = p.get();
    c->proxyGeneration_ = g_generation;
    colliders_.push_back(std::move(p));
}

void PhysicsWorld::DropFixture(ColliderProxy& p) {
    if (p.fixture) {
        // Record reads the proxy during this call, so the proxy must still be alive here.
        p.attachedTo->DestroyFixture(p.fixture);  // reports ended contacts to EndContact
        p.fixture = nullptr;
        p.attachedTo = nullptr;
    }
}

void PhysicsWorld::RemoveCollider(Collider2D* c) {
    ColliderProxy* p = ProxyOf(c);
    if (!p) return;
    // The order matters: the fixture goes first, then the body that held it, and the proxy is
    // freed last.
    DropFixture(*p);
    if (p->ownBody) world_.DestroyBody(p->ownBody);
    c->proxy_ = nullptr;
    colliders_.erase(std::find_if(colliders_.begin(), colliders_.end(), [p](const auto& u) { return u.get() == p; }));
}

void PhysicsWorld::ColliderChanged(Collider2D* c) {
    if (ColliderProxy* p = ProxyOf(c)) p->changed = true;
}

void PhysicsWorld::AddBody(Rigidbody2D* rb) {
    if (BodyOf(rb)) return;
    auto p = std::make_unique<BodyProxy>();
    p->rigidbody = rb;
    rb->proxy_ = p.get();
    rb->proxyGeneration_ = g_generation;
    bodies_.push_back(std::move(p));
    // The Box2D body itself is made in the next SyncBody; until then the object's colliders stay
    // where they are attached.
    for (auto& c : colliders_) {
        if (c->collider->GetSceneObject() == rb->GetSceneObject()) c->changed = true;
    }
}

void PhysicsWorld::RemoveBody(Rigidbody2D* rb) {
    BodyProxy* p = BodyOf(rb);
    if (!p) return;
    for (auto& c : colliders_) {
        // Fixtures are dropped one by one before the body, because DestroyBody would free them and
        // leave the proxies with dangling pointers.
        if (p->body && c->attachedTo == p->body) DropFixture(*c);
        if (c->collider->GetSceneObject() == rb->GetSceneObject()) c->changed = true;
    }
    if (p->body) {
        const b2Vec2 v = p->body->GetLinearVelocity();
        // Saved so that SyncBody can give the velocities to a new body when the component is
        // enabled again.
        rb->velocity_ = {v.x, v.y};
        rb->angularVelocity_ = p->body->GetAngularVelocity();
        world_.DestroyBody(p->body);
    }
    rb->proxy_ = nullptr;
    bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(), [p](const auto& u) { return u.get() == p; }));
}

void PhysicsWorld::SyncBody(BodyProxy& p) {
    Rigidbody2D* rb = p.rigidbody;
    const Pose pose = PoseOf(rb->GetTransform());
    // An existing body keeps its last pose, and a missing one is not created until the pose is
    // finite.
    if (!Finite(pose)) return;
    if (!p.body) {
        b2BodyDef def;
        def.type = ToBox2D(rb->bodyType_);
        def.position.Set(pose.x, pose.y);
        def.angle = pose.angle;
        def.gravityScale = rb->gravityScale_;
        def.linearVelocity.Set(rb->velocity_.x, rb->velocity_.y);
        def.angularVelocity = rb->angularVelocity_;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&p);
        p.body = world_.CreateBody(&def);
        // Holds the pose on which transform and body last agreed; a later difference means that
        // something else moved the transform.
        p.written = pose;
        return;
    }
    if (p.body->GetType() != ToBox2D(rb->bodyType_)) p.body->SetType(ToBox2D(rb->bodyType_));
    if (p.body->GetGravityScale() != rb->gravityScale_) p.body->SetGravityScale(rb->gravityScale_);
    if (!(pose == p.written)) {  // the transform was moved by game code: teleport
        p.body->SetTransform(b2Vec2(pose.x, pose.y), pose.angle);
        // SetTransform does not wake a sleeping body, which would otherwise hang at its new place.
        p.body->SetAwake(true);
        p.written = pose;
    }
}

void PhysicsWorld::SyncCollider(ColliderProxy& p) {
    Collider2D* c = p.collider;
    Rigidbody2D* rb = c->attachedRigidbody();
    BodyProxy* bp = rb ? BodyOf(rb) : nullptr;
    b2Body* target = bp ? bp->body : nullptr;
    const Pose pose = PoseOf(c->GetTransform());
    // The collider has gained a rigidbody, so its private static body is given up. The fixture
    // goes first because it lives on that body.
    if (target && p.ownBody) {
        DropFixture(p);
        world_.DestroyBody(p.ownBody);
        p.ownBody = nullptr;
    }
    if (!target) {
        if (!Finite(pose)) return;
        // A collider without a rigidbody gets a static body of its own, which follows the
        // transform.
        if (!p.ownBody) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position.Set(pose.x, pose.y);
            def.angle = pose.angle;
            p.ownBody = world_.CreateBody(&def);
            p.ownPose = pose;
        } else if (!(pose == p.ownPose)) {
            p.ownBody->SetTransform(b2Vec2(pose.x, pose.y), pose.angle);
            p.ownPose = pose;
        }
        target = p.ownBody;
    }
    // The shape is compared every time: scale may change without a setter call.
    const LocalShape shape = ShapeOf(*c);
    p.changed = false;
    // Keeping an unchanged fixture also keeps its contacts. Recreating it would end them and begin
    // them again.
    if (p.fixture && p.attachedTo == target && shape == p.shape) return;
    DropFixture(p);
    p.shape = shape;
    // The old fixture is already gone, so the collider is absent from steps and queries until its
    // shape is finite; each Sync tries again.
    if (!Finite(shape)) return;
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef def;
    if (shape.circle) {
        circle.m_p.Set(shape.x, shape.y);
        circle.m_radius = std::max(shape.hx, kMinExtent);
        def.shape = &circle;
    } else {
        // The angle is 0 because the body already carries the rotation.
        box.SetAsBox(std::max(shape.hx, kMinExtent), std::max(shape.hy, kMinExtent), b2Vec2(shape.x, shape.y), 0.0f);
        def.shape = &box;
    }
    def.density = kDensity;
    def.friction = kFriction;
    def.isSensor = shape.sensor;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&p);
    p.fixture = target->CreateFixture(&def);
    p.attachedTo = target;
}

void PhysicsWorld::Sync() {
    // Bodies come first, so that SyncCollider finds the b2Body of a new rigidbody and does not
    // make a static one for it.
    for (auto& b : bodies_) SyncBody(*b);
    for (auto& c : colliders_) SyncCollider(*c);
}

void PhysicsWorld::Step(float seconds) {
    // The negated comparison also refuses NaN.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
    // An empty world has nothing to move or report (and Box2D's own step
    // would still read its timers twice).
    if (colliders_.empty() && bodies_.empty() && pending_.empty() && touching_.empty()) return;
    Sync();
    stepping_ = true;
    world_.Step(seconds, kVelocityIterations, kPositionIterations);
    stepping_ = false;
    for (auto& b : bodies_) {
        // Static bodies are not moved by the step, so their transforms need no writing.
        if (!b->body || b->body->GetType() == b2_staticBody) continue;
        Transform* t = b->rigidbody->GetTransform();
        const b2Vec2 pos = b->body->GetPosition();
        const float angle = b->body->GetAngle();
        if (pos.x != b->written.x || pos.y != b->written.y) {
            // Box2D knows x and y, so the object's z is kept.
            t->SetPosition({pos.x, pos.y, t->position().z});
        }
        // This sets a rotation purely about z, and only when the body has turned, so a body that
        // merely slides keeps its rotation untouched.
        if (angle != b->written.angle) t->SetRotation(glm::angleAxis(angle, Vector3(0.0f, 0.0f, 1.0f)));
        b->written = PoseOf(t);
        if (!(b->written.x == pos.x && b->written.y == pos.y)) {
            // Rounding through a parent's matrix: keep the body where it is.
            b->written = Pose{pos.x, pos.y, b->written.angle};
        }
        const b2Vec2 v = b->body->GetLinearVelocity();
        b->rigidbody->velocity_ = {v.x, v.y};
        b->rigidbody->angularVelocity_ = b->body->GetAngularVelocity();
    }
    // Runs after all transforms and velocities are written, so callbacks see the state after the
    // step.
    DeliverContacts();
}

// Box2D locks its world during these calls, so they only queue an event.
void PhysicsWorld::BeginContact(b2Contact* contact) { Record(contact, true); }
void PhysicsWorld::EndContact(b2Contact* contact) { Record(contact, false); }

void PhysicsWorld::Record(b2Contact* contact, bool begin) {
    auto* pa = reinterpret_cast<ColliderProxy*>(contact->GetFixtureA()->GetUserData().pointer);
    auto* pb = reinterpret_cast<ColliderProxy*>(contact->GetFixtureB()->GetUserData().pointer);
    if (!pa || !pb) return;
    // Box2D may name the two fixtures in either order. Putting the lower serial first gives a pair
    // one key: serials 7 and 3 are stored as 3 and 7 both when the contact begins and when it
    // ends.
    if (pb->serial < pa->serial) std::swap(pa, pb);
    ContactEvent e;
    e.begin = begin;
    // The event keeps references and serials instead of proxies, as the proxies may be freed
    // before delivery.
    e.a = pa->ref;
    e.b = pb->ref;
    e.serialA = pa->serial;
    e.serialB = pb->serial;
    // One sensor is enough to make the pair a trigger contact.
    e.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    pending_.push_back(std::move(e));
}

namespace {

enum class Phase { Enter, Stay, Exit };

// A missing or static side counts as standing still, so relative velocity is defined for every
// pair.
Vector2 VelocityOf(Collider2D* c) {
    Rigidbody2D* rb = c ? c->attachedRigidbody() : nullptr;
    return rb ? rb->velocity() : Vector2{0.0f, 0.0f};
}

void Notify(const Ref<Collider2D>& self, const Ref<Collider2D>& other, bool trigger, Phase phase) {
    Collider2D* s = self.Get();
    Collider2D* o = other.Get();
    if (!s || !o) return;
    SceneObject* obj = s->GetSceneObject();
    if (!obj || !obj->IsActiveInHierarchy()) return;
    // The listeners are gathered before any is called, because a callback may add or remove
    // components and so change the list being walked.
    std::vector<Ref<Component>> targets;
    for (const auto& comp : obj->components()) {
        if (dynamic_cast<ContactListener2D*>(comp.get())) targets.emplace_back(comp.get());
    }
    for (const Ref<Component>& t : targets) {
        Component* c = t.Get();
        // Looked up again for each listener, since the previous one may have destroyed either
        // collider or this component.
        s = self.Get();
        o = other.Get();
        if (!c || !s || !o) continue;
        // A disabled behaviour is skipped, even if an earlier listener disabled it just now.
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->IsEnabledAndActive()) continue;
        auto* l = dynamic_cast<ContactListener2D*>(c);
        try {
            if (trigger) {
                if (phase == Phase::Enter) l->OnTriggerEnter2D(o);
                else if (phase == Phase::Stay) l->OnTriggerStay2D(o);
                else l->OnTriggerExit2D(o);
            } else {
                // Seen from the receiving side: with the other at (3, 0) and this one at (1, 0),
                // the relative velocity is (2, 0).
                const Collision2D col{o, s, o->attachedRigidbody(), VelocityOf(o) - VelocityOf(s)};
                if (phase == Phase::Enter) l->OnCollisionEnter2D(col);
                else if (phase == Phase::Stay) l->OnCollisionStay2D(col);
                else l->OnCollisionExit2D(col);
            }
        } catch (const std::exception& e) {
            // An exception from one listener is logged, and the remaining listeners are still
            // called.
            Log::Exception(e, c);
        }
    }
}

}  // namespace

void PhysicsWorld::DeliverContacts() {
    std::vector<ContactEvent> events;
    // Taking the queue away lets callbacks add events, for example by disabling a collider; those
    // wait for the next delivery.
    events.swap(pending_);
    std::vector<ContactEvent> begun, ended;
    auto same = [](const ContactEvent& x, const ContactEvent& y) {
        return x.serialA == y.serialA && x.serialB == y.serialB;
    };
    for (ContactEvent& e : events) {
        auto it = std::find_if(touching_.begin(), touching_.end(), [&](const ContactEvent& t) { return same(t, e); });
        if (e.begin) {
            // A begin for a pair already known to touch is ignored, so Enter is not repeated.
            if (it == touching_.end()) {
                touching_.push_back(e);
                begun.push_back(e);
            }
        } else if (it != touching_.end()) {
            // An end counts only for a known pair. A pair that begins and ends within one batch
            // lands in both begun and ended but not in touching_, so it gets Enter and Exit
            // without Stay.
            touching_.erase(it);
            ended.push_back(e);
        }
    }
    std::vector<ContactEvent> stays;
    for (const ContactEvent& t : touching_) {
        // Pairs that began in this batch get Enter now and their first Stay at a later step.
        if (std::none_of(begun.begin(), begun.end(), [&](const ContactEvent& b) { return same(b, t); })) {
            stays.push_back(t);
        }
    }
    // The world may change under the callbacks; every call re-checks its objects.
    for (const ContactEvent& e : begun) {
        // Each event is told to both sides, the collider with the lower serial first.
        Notify(e.a, e.b, e.trigger, Phase::Enter);
        Notify(e.b, e.a, e.trigger, Phase::Enter);
    }
    for (const ContactEvent& e : stays) {
        Notify(e.a, e.b, e.trigger, Phase::Stay);
        Notify(e.b, e.a, e.trigger, Phase::Stay);
    }
    for (const ContactEvent& e : ended) {
        Notify(e.a, e.b, e.trigger, Phase::Exit);
        Notify(e.b, e.a, e.trigger, Phase::Exit);
    }
}

}  // namespace Kiva::Physics2DDetail
