// The scene and render kinds of tween: transforms, rectangles, sprite
// renderers, materials, and the shaped kinds (punch, shake, jump, path).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "internal/TweenCore.h"

namespace Kiva {

using detail::Edge;
using detail::TweenCore;
using detail::TweenKind;
using detail::TweenManager;

namespace {

// Tuning: shaped kinds.
constexpr int kMinShakes = 2;         // a shake has at least this many turns
constexpr int kMinPathResolution = 1;  // samples per path segment

// These casts from void* hold only if targetPtr was stored as exactly the type read back, so a
// kind must be paired with a factory that passes that type to Make.
Transform* Tr(TweenCore& c) { return static_cast<Transform*>(c.targetPtr); }
RectTransform* Rt(TweenCore& c) { return static_cast<RectTransform*>(c.targetPtr); }
SpriteRenderer* Sr(TweenCore& c) { return static_cast<SpriteRenderer*>(c.targetPtr); }
Material* Mat(TweenCore& c) { return static_cast<Material*>(c.targetPtr); }
Vector4 V4(Vector3 v) { return Vector4(v, 0.0f); }
Vector4 V4(Vector2 v) { return Vector4(v, 0.0f, 0.0f); }
Vector4 V4(Color k) { return Vector4(k.r, k.g, k.b, k.a); }
Color ToColor(const Vector4& v) { return Color{v.x, v.y, v.z, v.w}; }

// Writes component `axis` of `v` into `current` (all of it when axis < 0).
template <class V>
V WithAxis(V current, const Vector4& v, int axis) {
    if (axis < 0) {
        // Copies as many components as V has and ignores the zero padding added by V4.
        for (int i = 0; i < V::length(); ++i) current[i] = v[i];
    } else {
        // Keeps the other components at their present value, so a MoveX and a MoveY can run on one
        // transform together. With axis 1, current (1, 2, 3) and v.y = 5 give (1, 5, 3). The
        // unused components of `from` and `to` never reach the target.
        current[axis] = v[axis];
    }
    return current;
}

// --- value kinds ---
const TweenKind kPosition{
    [](TweenCore& c) { return V4(Tr(c)->position()); },
    [](TweenCore& c, const Vector4& v) { Tr(c)->SetPosition(WithAxis(Tr(c)->position(), v, c.axis)); }, nullptr,
    nullptr};
// The fields are read, write, startup and apply. With the last two null, Startup takes the start
// value through read and Apply hands the interpolated value to write.
const TweenKind kLocalPosition{
    [](TweenCore& c) { return V4(Tr(c)->localPosition()); },
    [](TweenCore& c, const Vector4& v) { Tr(c)->SetLocalPosition(WithAxis(Tr(c)->localPosition(), v, c.axis)); },
    nullptr, nullptr};
const TweenKind kLocalScale{
    [](TweenCore& c) { return V4(Tr(c)->localScale()); },
    [](TweenCore& c, const Vector4& v) { Tr(c)->SetLocalScale(WithAxis(Tr(c)->localScale(), v, c.axis)); }, nullptr,
    nullptr};
// Angles are interpolated as plain numbers, so the turn passes through the values between start
// and end and does not look for a shorter way round. All three are written; there is no
// single-axis form.
const TweenKind kLocalEuler{
    [](TweenCore& c) { return V4(Tr(c)->localEuler()); },
    [](TweenCore& c, const Vector4& v) { Tr(c)->SetLocalEuler(Vector3(v)); }, nullptr, nullptr};
const TweenKind kAnchorPos{
    [](TweenCore& c) { return V4(Rt(c)->anchoredPosition()); },
    [](TweenCore& c, const Vector4& v) {
        Rt(c)->SetAnchoredPosition(WithAxis(Rt(c)->anchoredPosition(), v, c.axis));
    },
    nullptr, nullptr};
const TweenKind kAnchorPos3D{
    [](TweenCore& c) { return V4(Vector3(Rt(c)->anchoredPosition(), Rt(c)->localPosition().z)); },
    [](TweenCore& c, const Vector4& v) {
        RectTransform* r = Rt(c);
        r->SetAnchoredPosition(Vector2(v));
        // Read after the anchored position is set, so that writing the vector back changes only z
        // and keeps the x and y that call left.
        Vector3 p = r->localPosition();
        p.z = v.z;
        r->SetLocalPosition(p);
    },
    nullptr, nullptr};
const TweenKind kSizeDelta{
    [](TweenCore& c) { return V4(Rt(c)->sizeDelta()); },
    [](TweenCore& c, const Vector4& v) { Rt(c)->SetSizeDelta(Vector2(v)); }, nullptr, nullptr};
const TweenKind kSpriteColor{
    [](TweenCore& c) { return V4(Sr(c)->color()); },
    [](TweenCore& c, const Vector4& v) {
        // The present colour is merged in, so a Fade (axis 3) changes alpha and leaves a running
        // tint of the other channels alone.
        const Vector4 cur = V4(Sr(c)->color());
        Sr(c)->SetColor(ToColor(WithAxis(cur, v, c.axis)));
    },
    nullptr, nullptr};
const TweenKind kMaterialColor{
    [](TweenCore& c) { return V4(Mat(c)->GetColor(c.propertyId)); },
    [](TweenCore& c, const Vector4& v) {
        const Vector4 cur = V4(Mat(c)->GetColor(c.propertyId));
        Mat(c)->SetColor(c.propertyId, ToColor(WithAxis(cur, v, c.axis)));
    },
    nullptr, nullptr};
// A single float travels in x; the other three components stay unused.
const TweenKind kMaterialFloat{
    [](TweenCore& c) { return Vector4(Mat(c)->GetFloat(c.propertyId), 0.0f, 0.0f, 0.0f); },
    [](TweenCore& c, const Vector4& v) { Mat(c)->SetFloat(c.propertyId, v.x); }, nullptr, nullptr};

// --- shaped kinds ---

// Punch: a damped swing around the start value that ends exactly on it.
// `count` swings; `power` (elasticity 0..1) scales the swings past the start.
float PunchShape(float e, int vibrato, float elasticity) {
    // Each unit of vibrato is half a sine wave, so swings alternate between the punch direction
    // and the opposite one. With vibrato 4 and elasticity 0.5, e = 0.125 gives 1 * 0.875 and e =
    // 0.375 gives -0.5 * 0.625 = -0.3125. A vibrato below 1 is raised to 1, since 0 would give no
    // movement.
    const float swing = std::sin(e * static_cast<float>(std::max(vibrato, 1)) * std::numbers::pi_v<float>);
    const float damp = 1.0f - e;
    return (swing < 0.0f ? swing * elasticity : swing) * damp;
}

Vector4 ReadOf(TweenCore& c);
void WriteOf(TweenCore& c, const Vector4& v);

void PunchApply(TweenCore& c, float e, Edge edge) {
    // Both ends write the start value itself, so a punch leaves no rounding error behind.
    if (edge != Edge::Between) {
        WriteOf(c, c.from);
        return;
    }
    // `to` holds the punch vector, an offset from the start, not an end value.
    WriteOf(c, c.from + c.to * PunchShape(e, c.count, c.power));
}

// Shake: offsets from the start value through `points` (0 first and last).
void ShakeApply(TweenCore& c, float e, Edge edge) {
    // The size test also protects the unsigned size() - 1 and size() - 2 below from wrapping
    // round.
    if (edge != Edge::Between || c.points.size() < 2) {
        WriteOf(c, c.from);
        return;
    }
    // Spreads e over the segments between points: with 5 points, e = 0.6 gives f = 2.4, which is
    // segment 2 at 0.4.
    const float f = e * static_cast<float>(c.points.size() - 1);
    // Capped at the last segment so that i + 1 stays a valid index when e reaches or passes 1.
    const auto i = std::min(static_cast<std::size_t>(f), c.points.size() - 2);
    const float k = f - static_cast<float>(i);
    const Vector3 off = c.points[i] + (c.points[i + 1] - c.points[i]) * k;
    WriteOf(c, c.from + V4(off));
}

// Jump: the way from start to end follows the ease; the hops follow the
// un-eased time, `count` parabolas of height `power`.
void JumpApply(TweenCore& c, float e, Edge edge) {
    if (edge == Edge::End) {
        WriteOf(c, c.to);
        return;
    }
    if (edge == Edge::Start) {
        WriteOf(c, c.from);
        return;
    }
    Vector4 v = c.from + c.change * e;
    // Uses rawT so the hops stay evenly timed whatever the ease. With 2 jumps, rawT = 0.25 gives
    // phase 0.5, the top of the first hop.
    const float phase = c.rawT * static_cast<float>(std::max(c.count, 1));
    const float p = phase - std::floor(phase);
    // 4p(1 - p) is 0 at both ends of a hop and 1 in the middle, so `power` is the height above the
    // eased line. It is added to y of the chosen channel.
    v.y += c.power * 4.0f * p * (1.0f - p);
    WriteOf(c, v);
}

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the direction there,
// which is what makes neighbouring segments join smoothly.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// Path: the start value joins the front of the points; samples along the
// path and their running lengths give an even speed.
void PathStartup(TweenCore& c) {
    c.from = ReadOf(c);
    // Safe against repeated insertion only because Startup runs once per tween: `started` stays
    // set through Restart and Rewind, so the start point is not added again.
    c.points.insert(c.points.begin(), Vector3(c.from));
    c.samples.clear();
    c.lengths.clear();
    const auto n = c.points.size();
    // Two points make a straight line in any case, so they are used as they are. With no points
    // given, only the start value remains, and PathApply handles that single sample.
    if (c.count <= 0 || n < 3) {  // count 0: linear
        c.samples = c.points;
    } else {
        const int res = std::max(c.count, kMinPathResolution);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            // The first and last segments lack an outer neighbour, so their own end point stands
            // in for it.
            const Vector3 p0 = c.points[i == 0 ? 0 : i - 1];
            const Vector3 p3 = c.points[std::min(i + 2, n - 1)];
            // Stops short of s = res because that point is the first sample of the next segment;
            // only the last point is added after the loop. Four points at resolution 10 give 3 *
            // 10 + 1 = 31 samples.
            for (int s = 0; s < res; ++s)
                c.samples.push_back(CatmullRom(p0, c.points[i], c.points[i + 1], p3,
                                               static_cast<float>(s) / static_cast<float>(res)));
        }
        c.samples.push_back(c.points.back());
    }
    float total = 0.0f;
    // lengths[i] is the distance along the path to samples[i], so both vectors have the same size
    // and lengths never decreases, as the binary search in PathApply requires.
    c.lengths.push_back(0.0f);
    for (std::size_t i = 1; i < c.samples.size(); ++i) {
        total += glm::length(c.samples[i] - c.samples[i - 1]);
        c.lengths.push_back(total);
    }
    c.to = V4(c.points.back());
}

void PathApply(TweenCore& c, float e, Edge edge) {
    if (c.samples.empty()) return;
    if (edge == Edge::End || c.samples.size() == 1) {
        WriteOf(c, V4(c.samples.back()));
        return;
    }
    if (edge == Edge::Start) {
        WriteOf(c, V4(c.samples.front()));
        return;
    }
    const float total = c.lengths.back();
    // Clamped, so an ease that overshoots rests at the end of the path and does not leave it.
    const float d = std::clamp(e, 0.0f, 1.0f) * total;
    // Finds the first sample farther along than d. With lengths 0, 3, 4 and e = 0.875, d is 3.5,
    // so i = 2 and k = 0.5: halfway between samples 1 and 2.
    auto it = std::upper_bound(c.lengths.begin(), c.lengths.end(), d);
    // When d equals the total no length is greater, so the last segment is used.
    std::size_t i = it == c.lengths.end() ? c.lengths.size() - 1 : static_cast<std::size_t>(it - c.lengths.begin());
    if (i == 0) i = 1;
    const float seg = c.lengths[i] - c.lengths[i - 1];
    // Repeated points give a segment of zero length; k = 1 avoids dividing by it.
    const float k = seg > 0.0f ? (d - c.lengths[i - 1]) / seg : 1.0f;
    WriteOf(c, V4(c.samples[i - 1] + (c.samples[i] - c.samples[i - 1]) * k));
}

// The shaped kinds move one of three transform values, chosen by `axis`
// (reused: 0 world position, 1 local position, 2 local scale).
enum ShapedChannel { kWorldPos = 0, kLocalPos = 1, kScaleChannel = 2 };
// For shaped kinds `axis` names a channel, not a component, so WithAxis must not be used with
// them. The default case takes any other value as local scale, so a factory has to set the
// channel.
Vector4 ReadOf(TweenCore& c) {
    switch (c.axis) {
        case kWorldPos: return V4(Tr(c)->position());
        case kLocalPos: return V4(Tr(c)->localPosition());
        default: return V4(Tr(c)->localScale());
    }
}
void WriteOf(TweenCore& c, const Vector4& v) {
    switch (c.axis) {
        case kWorldPos: Tr(c)->SetPosition(Vector3(v)); break;
        case kLocalPos: Tr(c)->SetLocalPosition(Vector3(v)); break;
        default: Tr(c)->SetLocalScale(Vector3(v)); break;
    }
}

// Startup for punch, shake and jump. `change` matters to the jump alone; the other two work from
// `from` and their offsets.
void ReadStart(TweenCore& c) {
    c.from = ReadOf(c);
    c.change = c.to - c.from;
}

// Null read and write mean Tween::From refuses the shaped kinds, and Startup and Apply go through
// the two functions given here.
const TweenKind kPunch{nullptr, nullptr, &ReadStart, &PunchApply};
const TweenKind kShake{nullptr, nullptr, &ReadStart, &ShakeApply};
const TweenKind kJump{nullptr, nullptr, &ReadStart, &JumpApply};
const TweenKind kPath{nullptr, nullptr, &PathStartup, &PathApply};

// --- making ---

TweenCore* Make(const TweenKind& kind, Object* target, void* typed, float duration) {
    // Static because the core keeps a pointer to its kind. With all four functions null the tween
    // moves nothing, yet its time and callbacks still run.
    static const TweenKind kNothing{nullptr, nullptr, nullptr, nullptr};
    TweenCore* c = TweenManager::Get().Create(false);
    c->kind = &kind;
    c->target = target;
    c->targetPtr = typed;
    // Written so that a negative or NaN duration becomes 0, which GotoElapsed handles without
    // dividing.
    c->duration = duration > 0.0f ? duration : 0.0f;
    // A missing target still yields a real core, so the factories can fill in fields and callers
    // can chain settings without a null check.
    if (!target || !typed) {
        Log::Error("Tweens: a tween needs a target; this one does nothing");
        c->kind = &kNothing;
        c->targetPtr = nullptr;
    }
    return c;
}

Tween Axis(const TweenKind& kind, Transform* t, int axis, float to, float duration) {
    // The pointer is passed twice: as the Object it is, and as void* holding its exact type for
    // the cast in Tr.
    TweenCore* c = Make(kind, t, t, duration);
    c->axis = axis;
    c->to[axis] = to;
    return Tween(c);
}

Tween Vec(const TweenKind& kind, Object* target, void* typed, Vector4 to, float duration) {
    TweenCore* c = Make(kind, target, typed, duration);
    c->to = to;
    return Tween(c);
}

std::vector<Vector3> ShakeOffsets(float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    // The number of turns grows with the duration: vibrato 10 over 0.5 s gives n = 5, so 6 points
    // with zero at both ends. The minimum of 2 leaves at least one real offset between them.
    const int n = std::max(kMinShakes, static_cast<int>(std::round(static_cast<float>(vibrato) * duration)));
    std::vector<Vector3> pts;
    pts.reserve(static_cast<std::size_t>(n) + 1);
    pts.emplace_back(0.0f);
    // Randomness 0 gives a straight swing back and forth along one line; 180 gives the random part
    // its greatest weight.
    const float turn = std::clamp(randomness, 0.0f, 180.0f) / 180.0f;
    Vector3 dir = Random::OnUnitSphere();
    for (int i = 1; i < n; ++i) {
        // Each shake points roughly back from the last one, turned at random.
        Vector3 next = -dir + Random::OnUnitSphere() * (2.0f * turn);
        const float len = glm::length(next);
        // The reversed and the random direction can cancel out; the plain reverse is then used, so
        // there is no division by almost zero.
        dir = len > 1e-5f ? next / len : -dir;
        // With n = 5 the offsets shrink through 0.8, 0.6, 0.4 and 0.2 on their way to the closing
        // zero.
        const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(n) : 1.0f;
        pts.push_back(dir * strength * fade);
    }
    pts.emplace_back(0.0f);
    return pts;
}

}  // namespace

Tween Tweens::Move(Transform* t, Vector3 to, float d) { return Vec(kPosition, t, t, V4(to), d); }
Tween Tweens::MoveX(Transform* t, float to, float d) { return Axis(kPosition, t, 0, to, d); }
Tween Tweens::MoveY(Transform* t, float to, float d) { return Axis(kPosition, t, 1, to, d); }
Tween Tweens::MoveZ(Transform* t, float to, float d) { return Axis(kPosition, t, 2, to, d); }
Tween Tweens::LocalMove(Transform* t, Vector3 to, float d) { return Vec(kLocalPosition, t, t, V4(to), d); }
Tween Tweens::LocalMoveX(Transform* t, float to, float d) { return Axis(kLocalPosition, t, 0, to, d); }
Tween Tweens::LocalMoveY(Transform* t, float to, float d) { return Axis(kLocalPosition, t, 1, to, d); }
Tween Tweens::LocalMoveZ(Transform* t, float to, float d) { return Axis(kLocalPosition, t, 2, to, d); }
Tween Tweens::Scale(Transform* t, Vector3 to, float d) { return Vec(kLocalScale, t, t, V4(to), d); }
Tween Tweens::Scale(Transform* t, float uniform, float d) { return Vec(kLocalScale, t, t, V4(Vector3(uniform)), d); }
Tween Tweens::ScaleX(Transform* t, float to, float d) { return Axis(kLocalScale, t, 0, to, d); }
Tween Tweens::ScaleY(Transform* t, float to, float d) { return Axis(kLocalScale, t, 1, to, d); }
Tween Tweens::ScaleZ(Transform* t, float to, float d) { return Axis(kLocalScale, t, 2, to, d); }
Tween Tweens::LocalRotate(Transform* t, Vector3 euler, float d) { return Vec(kLocalEuler, t, t, V4(euler), d); }
Tween Tweens::AnchorPos(RectTransform* r, Vector2 to, float d) { return Vec(kAnchorPos, r, r, V4(to), d); }
Tween Tweens::AnchorPosX(RectTransform* r, float to, float d) {
    // Not made through Axis, which would store a Transform pointer, while kAnchorPos casts
    // targetPtr back to RectTransform.
    TweenCore* c = Make(kAnchorPos, r, r, d);
    c->axis = 0;
    c->to.x = to;
    return Tween(c);
}
Tween Tweens::AnchorPosY(RectTransform* r, float to, float d) {
    TweenCore* c = Make(kAnchorPos, r, r, d);
    c->axis = 1;
    c->to.y = to;
    return Tween(c);
}
Tween Tweens::AnchorPos3D(RectTransform* r, Vector3 to, float d) { return Vec(kAnchorPos3D, r, r, V4(to), d); }
Tween Tweens::SizeDelta(RectTransform* r, Vector2 to, float d) { return Vec(kSizeDelta, r, r, V4(to), d); }

namespace {
Tween Punch(Transform* t, int channel, Vector3 punch, float d, int vibrato, float elasticity) {
    TweenCore* c = Make(kPunch, t, t, d);
    c->axis = channel;
    c->to = V4(punch);
    c->count = vibrato;
    // 0 removes the swings past the start; 1 makes them as strong as the forward ones.
    c->power = std::clamp(elasticity, 0.0f, 1.0f);
    return Tween(c);
}
Tween Shake(Transform* t, int channel, float d, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    TweenCore* c = Make(kShake, t, t, d);
    c->axis = channel;
    // The offsets are drawn once, at creation, so each loop and each restart repeats the same
    // shake.
    c->points = ShakeOffsets(d, strength, vibrato, randomness, fadeOut);
    c->ease = Ease::Linear;  // the shake's own turns are its shape
    return Tween(c);
}
Tween JumpOn(Transform* t, int channel, Vector3 to, float power, int jumps, float d) {
    TweenCore* c = Make(kJump, t, t, d);
    c->axis = channel;
    c->to = V4(to);
    c->power = power;
    c->count = std::max(jumps, 1);
    return Tween(c);
}
Tween PathOn(Transform* t, int channel, std::vector<Vector3> points, float d, PathType type, int resolution) {
    TweenCore* c = Make(kPath, t, t, d);
    c->axis = channel;
    c->points = std::move(points);
    // A count of 0 is how PathStartup recognises a linear path, so a curved path must keep at
    // least 1 whatever resolution is asked for.
    c->count = type == PathType::CatmullRom ? std::max(resolution, kMinPathResolution) : 0;
    return Tween(c);
}
}  // namespace

Tween Tweens::PunchScale(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    return Punch(t, kScaleChannel, punch, d, vibrato, elasticity);
}
Tween Tweens::PunchPosition(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    return Punch(t, kLocalPos, punch, d, vibrato, elasticity);
}
Tween Tweens::ShakePosition(Transform* t, float d, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    return Shake(t, kLocalPos, d, strength, vibrato, randomness, fadeOut);
}
Tween Tweens::ShakePosition(Transform* t, float d, float strength, int vibrato, float randomness, bool fadeOut) {
    // One number shakes x, y and z with equal strength.
    return Shake(t, kLocalPos, d, Vector3(strength), vibrato, randomness, fadeOut);
}
Tween Tweens::ShakeScale(Transform* t, float d, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    return Shake(t, kScaleChannel, d, strength, vibrato, randomness, fadeOut);
}
Tween Tweens::Jump(Transform* t, Vector3 to, float power, int jumps, float d) {
    return JumpOn(t, kWorldPos, to, power, jumps, d);
}
Tween Tweens::LocalJump(Transform* t, Vector3 to, float power, int jumps, float d) {
    return JumpOn(t, kLocalPos, to, power, jumps, d);
}
Tween Tweens::Path(Transform* t, std::vector<Vector3> points, float d, PathType type, int resolution) {
    return PathOn(t, kWorldPos, std::move(points), d, type, resolution);
}
Tween Tweens::LocalPath(Transform* t, std::vector<Vector3> points, float d, PathType type, int resolution) {
    return PathOn(t, kLocalPos, std::move(points), d, type, resolution);
}

Tween Tweens::Tint(SpriteRenderer* r, Color to, float d) { return Vec(kSpriteColor, r, r, V4(to), d); }
Tween Tweens::Fade(SpriteRenderer* r, float alpha, float d) {
    TweenCore* c = Make(kSpriteColor, r, r, d);
    // Component 3 is alpha, so only `to.w` needs a value and the colour itself is kept.
    c->axis = 3;
    c->to.w = alpha;
    return Tween(c);
}

namespace {
int PropertyOf(std::string_view property) {
    // An empty name selects the material's standard colour property.
    return Shader::PropertyId(property.empty() ? std::string_view(Material::kColorProperty) : property);
}
}  // namespace

Tween Tweens::MaterialColor(Material* m, std::string_view property, Color to, float d) {
    TweenCore* c = Make(kMaterialColor, m, m, d);
    // The name is turned into an id once, here, so the steps of the tween do not look it up again.
    c->propertyId = PropertyOf(property);
    c->to = V4(to);
    return Tween(c);
}
Tween Tweens::MaterialFade(Material* m, std::string_view property, float alpha, float d) {
    TweenCore* c = Make(kMaterialColor, m, m, d);
    c->propertyId = PropertyOf(property);
    c->axis = 3;
    c->to.w = alpha;
    return Tween(c);
}
Tween Tweens::MaterialFloat(Material* m, std::string_view property, float to, float d) {
    TweenCore* c = Make(kMaterialFloat, m, m, d);
    // Goes to the shader lookup directly, since the fallback in PropertyOf names a colour and not
    // a float.
    c->propertyId = Shader::PropertyId(property);
    c->to.x = to;
    return Tween(c);
}

}  // namespace Kiva
