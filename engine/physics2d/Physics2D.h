#pragma once
// Physics2D: the 2D physics world's facade — gravity, the fixed step, point
// and ray queries, layer names — and the contact callbacks of behaviours.
//
// Stepping: the "physics2d" engine service steps the world in every fixed
// step (FramePhase::FixedStep, after FixedUpdate) by Time::fixedDelta().
// After each step, contact callbacks run on the behaviours of both objects
// that implement ContactListener2D: first the contacts that began (in the
// order the world found them), then the ones that lasted, then the ones that
// ended. Each contact calls its first object's listeners, then the second's.
// A contact with a trigger collider uses the trigger callbacks. Callbacks may
// destroy or disable objects; a destroyed object gets no further callbacks.
//
// Queries read the colliders at their current transforms, include triggers,
// and filter by a layer mask (bit n = layer n). Results come nearest first:
// by distance along the ray, and for point tests by world z (smaller z is
// nearer to a camera looking along +z), ties in the order the colliders
// joined the world.
//
// Main thread only.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Kiva {

class Collider2D;
class Rigidbody2D;

struct Collision2D {
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // this object's collider
    Rigidbody2D* rigidbody = nullptr;     // the other collider's body, if any
    Vector2 relativeVelocity{0.0f, 0.0f};  // other minus own, at the time of the event
};

// Implement on a Behaviour (next to ScriptBehaviour) to hear contacts.
class ContactListener2D {
public:
    virtual ~ContactListener2D() = default;
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;  // null: no hit
    Vector2 point{0.0f, 0.0f};
    Vector2 normal{0.0f, 0.0f};
    float distance = 0.0f;
    float fraction = 0.0f;
    explicit operator bool() const { return collider != nullptr; }
};

// Layer names for masks: 32 layers; layer 0 is "Default".
class LayerMask {
public:
    static constexpr int kEverything = -1;
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string LayerToName(int layer);       // empty when unnamed
    // False (and an error line) for a layer outside 0..31 or a name in use elsewhere.
    static bool SetLayerName(int layer, std::string_view name);
    static int GetMask(std::initializer_list<std::string_view> names);  // unknown names are skipped
};

class Physics2D {
public:
    static Vector2 gravity();
    static void SetGravity(Vector2 gravity);

    // Advances the world by `seconds` (> 0) and delivers contact callbacks.
    // The engine calls it in the fixed step; tests may call it directly.
    static void Step(float seconds);

    // The nearest collider containing `point`, or null.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = LayerMask::kEverything);
    static void OverlapPointAll(Vector2 point, int layerMask, std::vector<Collider2D*>& out);
    // From `origin` along `direction` for `distance`. A zero direction or
    // distance is a point test at `origin` (hits at distance 0). Colliders
    // containing the origin are hit at distance 0.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = 1e30f,
                                int layerMask = LayerMask::kEverything);
    static void RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask,
                           std::vector<RaycastHit2D>& out);

    // The "physics2d" engine service.
    static void ServiceInit();
    static void ServiceShutdown();
};

}  // namespace Kiva
