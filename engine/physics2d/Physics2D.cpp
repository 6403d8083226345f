/*
 * Keeps the gravity and the layer names, and answers point and ray queries on the current Box2D
 * world. A query first synchronises the world with the transforms, lets Box2D find fixtures, maps
 * each fixture back to its collider through the proxy in its user data, filters by layer and
 * sorts. The single-result queries take the first entry of the full sorted list. Without a world,
 * queries find nothing and stepping does nothing. The service start registers the components,
 * creates the world and hooks the step into the frame.
 */
#include "engine/physics2d/Physics2D.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/os/Time.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "internal/PhysicsWorld.h"

namespace Kiva {

using Physics2DDetail::ColliderProxy;
using Physics2DDetail::PhysicsWorld;

namespace {

constexpr float kMaxRayLength = 1e6f;  // longer rays are cut here (Box2D works in finite extents)

// Kept apart from the world, so gravity can be set before a world exists.
Vector2 g_gravity{0.0f, -9.81f};

std::array<std::string, 32>& LayerNames() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        return n;
    }();
    // Unnamed layers hold an empty string, which the lookups below rely on.
    return names;
}

bool InMask(const Collider2D* c, int mask) {
    const int layer = c->GetSceneObject()->layer();
    // The range check comes first because shifting a 32-bit value by 32 or more is undefined. Mask
    // 5 accepts layers 0 and 2: 5 >> 2 is 1, while 5 >> 1 is 2, whose low bit is 0. Mask -1 has
    // every bit set.
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(mask) >> layer) & 1u;
}

struct Found {
    ColliderProxy* proxy;
    float key;  // z for point tests, fraction for rays
};

// The serial breaks ties, so equal keys give the same order on every query.
bool Nearer(const Found& a, const Found& b) { return a.key < b.key || (a.key == b.key && a.proxy->serial < b.proxy->serial); }

// Colliders containing `point`, filtered by mask.
void PointHits(PhysicsWorld& w, Vector2 point, int mask, std::vector<Found>& out) {
    struct Query : b2QueryCallback {
        b2Vec2 p;
        std::vector<ColliderProxy*> hits;
        bool ReportFixture(b2Fixture* f) override {
            // The tree reports fixtures whose bounding boxes overlap, which can be more than those
            // containing the point; the exact test is made on the shape.
            if (f->TestPoint(p)) hits.push_back(reinterpret_cast<ColliderProxy*>(f->GetUserData().pointer));
            return true;
        }
    } q;
    q.p.Set(point.x, point.y);
    b2AABB box;
    // The query needs a box, so the point is widened by a small margin. The margin does not widen
    // the result, since TestPoint uses the point itself.
    box.lowerBound.Set(point.x - 1e-4f, point.y - 1e-4f);
    box.upperBound.Set(point.x + 1e-4f, point.y + 1e-4f);
    w.world().QueryAABB(&q, box);
    for (ColliderProxy* p : q.hits) {
        if (p && InMask(p->collider, mask)) out.push_back({p, p->collider->GetTransform()->position().z});
    }
}

bool FinitePoint(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Without this check an empty name would match the first unnamed layer.
    if (name.empty()) return -1;
    const auto& names = LayerNames();
    for (int i = 0; i < 32; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return LayerNames()[static_cast<std::size_t>(layer)];
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= 32) {
        Log::Error("LayerMask.SetLayerName: layer " + std::to_string(layer) + " is outside 0..31");
        return false;
    }
    // An empty name gives -1 here and so passes, which clears the layer's name. Setting a layer's
    // present name again also passes, because other equals layer.
    const int other = NameToLayer(name);
    if (other >= 0 && other != layer) {
        Log::Error("LayerMask.SetLayerName: \"" + std::string(name) + "\" already names layer " + std::to_string(other));
        return false;
    }
    LayerNames()[static_cast<std::size_t>(layer)] = std::string(name);
    return true;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        // The unsigned shift keeps layer 31 well defined. Names of layers 0 and 3 give 1 | 8 = 9;
        // if no name is known the mask is 0 and matches nothing.
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

Vector2 Physics2D::gravity() { return g_gravity; }

void Physics2D::SetGravity(Vector2 gravity) {
    if (!FinitePoint(gravity)) {
        Log::Error("Physics2D.SetGravity: the gravity is not finite");
        return;
    }
    g_gravity = gravity;
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(gravity);
}

void Physics2D::Step(float seconds) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) {
        // Applied before each step, since a world created by a collider's OnEnable starts with its
        // own default gravity.
        w->SetGravity(g_gravity);
        w->Step(seconds);
    }
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    std::vector<Collider2D*> all;
    OverlapPointAll(point, layerMask, all);
    return all.empty() ? nullptr : all.front();
}

void Physics2D::OverlapPointAll(Vector2 point, int layerMask, std::vector<Collider2D*>& out) {
    // Cleared before any early return, so the caller does not read results of an earlier query.
    out.clear();
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) return;
    if (!FinitePoint(point)) {
        Log::Error("Physics2D.OverlapPoint: the point is not finite");
        return;
    }
    // Brings moved transforms and changed shapes into Box2D before the query reads them.
    w->Sync();
    std::vector<Found> hits;
    PointHits(*w, point, layerMask, hits);
    std::sort(hits.begin(), hits.end(), Nearer);
    for (const Found& f : hits) out.push_back(f.proxy->collider);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> all;
    RaycastAll(origin, direction, distance, layerMask, all);
    return all.empty() ? RaycastHit2D{} : all.front();
}

void Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask,
                           std::vector<RaycastHit2D>& out) {
    out.clear();
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) return;
    // An infinite distance is let through, as it is cut to kMaxRayLength below; NaN is refused.
    if (!FinitePoint(origin) || !FinitePoint(direction) || std::isnan(distance)) {
        Log::Error("Physics2D.Raycast: the origin, direction or distance is not finite");
        return;
    }
    w->Sync();
    // Colliders around the origin are hit at distance 0.
    std::vector<Found> inside;
    PointHits(*w, origin, layerMask, inside);
    std::sort(inside.begin(), inside.end(), Nearer);
    for (const Found& f : inside) {
        RaycastHit2D h;
        h.collider = f.proxy->collider;
        // Normal, distance and fraction stay zero for a collider that contains the origin.
        h.point = origin;
        out.push_back(h);
    }
    const float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    const float reach = std::min(distance, kMaxRayLength);
    // A zero direction cannot be normalised, and a zero or negative distance leaves no ray. The
    // hits at the origin have already been stored and stand as the result.
    if (len <= 1e-12f || !(reach > 0.0f)) return;
    const Vector2 dir = direction / len;
    struct Ray : b2RayCastCallback {
        std::vector<std::pair<Found, RaycastHit2D>> hits;
        int mask = 0;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
            auto* proxy = reinterpret_cast<ColliderProxy*>(f->GetUserData().pointer);
            if (proxy && InMask(proxy->collider, mask)) {
                RaycastHit2D h;
                h.collider = proxy->collider;
                h.point = {p.x, p.y};
                h.normal = {n.x, n.y};
                h.fraction = fraction;
                hits.push_back({Found{proxy, fraction}, h});
            }
            return 1.0f;  // keep going: every hit, sorted afterwards
        }
    } ray;
    ray.mask = layerMask;
    // Box2D takes two end points, so the fractions it reports are relative to reach and not to the
    // distance passed in.
    w->world().RayCast(&ray, b2Vec2(origin.x, origin.y), b2Vec2(origin.x + dir.x * reach, origin.y + dir.y * reach));
    std::sort(ray.hits.begin(), ray.hits.end(), [](const auto& a, const auto& b) { return Nearer(a.first, b.first); });
    for (auto& entry : ray.hits) {
        RaycastHit2D& hit = entry.second;  // a structured binding cannot be captured in C++20 by clang
        // A collider already listed at distance 0 is not listed again.
        const bool already = std::any_of(out.begin(), out.end(), [&](const RaycastHit2D& h) { return h.collider == hit.collider; });
        if (already) continue;
        // With the default distance, reach is 1e6, so a fraction of 0.000005 means 5 units.
        hit.distance = hit.fraction * reach;
        out.push_back(hit);
    }
}

namespace {
void FixedStepHook() { Physics2D::Step(Time::fixedDelta()); }
}  // namespace

void Physics2D::ServiceInit() {
    RegisterPhysics2DComponents();
    // Hands over the stored gravity, which may have been set before the service started.
    PhysicsWorld::Ensure().SetGravity(g_gravity);
    Services::AddFrameHook(FramePhase::FixedStep, "physics2d", &FixedStepHook);
}

void Physics2D::ServiceShutdown() {
    PhysicsWorld::DestroyCurrent();
    // Restores the default gravity for a later start; the layer names are left as they are.
    g_gravity = {0.0f, -9.81f};
}

}  // namespace Kiva
