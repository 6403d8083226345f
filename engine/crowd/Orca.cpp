#include "internal/Orca.h"

#include <cmath>

namespace Kiva::CrowdDetail {
namespace {

constexpr float kEpsilon = 1e-5f;

inline Vec2f Add(Vec2f a, Vec2f b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2f Sub(Vec2f a, Vec2f b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2f Mul(Vec2f a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(Vec2f a, Vec2f b) { return a.x * b.x + a.y * b.y; }
inline float Cross(Vec2f a, Vec2f b) { return a.x * b.y - a.y * b.x; }

// Signed violation of plane `h` at `v` (positive: on the wrong side).
inline float Violation(const HalfPlane& h, Vec2f v) { return Dot(Sub(h.point, v), h.normal); }

// The best point on the boundary line of planes[line], inside the disc and
// the planes before it. `towards` is a target point, or a direction to push
// along when `directional`. False when that part of the line is empty.
bool SolveOnLine(const HalfPlane* planes, int line, float maxSpeed, Vec2f towards, bool directional, Vec2f& result) {
    const HalfPlane& h = planes[line];
    const Vec2f dir{-h.normal.y, h.normal.x};
    const float along = Dot(h.point, dir);
    const float disc = along * along + maxSpeed * maxSpeed - Dot(h.point, h.point);
    if (disc < 0.0f) return false;  // the line misses the speed disc
    const float root = std::sqrt(disc);
    float lo = -along - root;
    float hi = -along + root;
    for (int j = 0; j < line; ++j) {
        const HalfPlane& g = planes[j];
        const float denom = Dot(dir, g.normal);
        const float numer = Dot(Sub(g.point, h.point), g.normal);  // need denom * t >= numer
        if (std::fabs(denom) <= kEpsilon) {
            if (numer > 0.0f) return false;  // parallel and wholly outside g
            continue;
        }
        const float t = numer / denom;
        if (denom > 0.0f) {
            if (t > lo) lo = t;
        } else if (t < hi) {
            hi = t;
        }
        if (lo > hi) return false;
    }
    float t;
    if (directional) {
        t = Dot(towards, dir) > 0.0f ? hi : lo;
    } else {
        t = Dot(Sub(towards, h.point), dir);
        if (t < lo) t = lo;
        if (t > hi) t = hi;
    }
    result = Add(h.point, Mul(dir, t));
    return true;
}

// Adds the planes one by one; returns the index of the first plane that
// could not be met (count when all are), `result` holding the optimum so far.
int SolvePlanes(const HalfPlane* planes, int count, float maxSpeed, Vec2f towards, bool directional, Vec2f& result) {
    if (directional) {
        result = Mul(towards, maxSpeed);
    } else if (Dot(towards, towards) > maxSpeed * maxSpeed) {
        result = Mul(towards, maxSpeed / std::sqrt(Dot(towards, towards)));
    } else {
        result = towards;
    }
    for (int i = 0; i < count; ++i) {
        if (Violation(planes[i], result) > 0.0f) {
            const Vec2f kept = result;
            if (!SolveOnLine(planes, i, maxSpeed, towards, directional, result)) {
                result = kept;
                return i;
            }
        }
    }
    return count;
}

// Infeasible set: from plane `first` on, minimise the largest violation.
void LeastViolation(const HalfPlane* planes, int count, int first, float maxSpeed, Vec2f& result,
                    HalfPlane* scratch) {
    float worst = 0.0f;
    for (int i = first; i < count; ++i) {
        const HalfPlane& hi = planes[i];
        if (Violation(hi, result) <= worst) continue;
        // "plane j is violated no more than plane i" for every earlier j.
        int derived = 0;
        const float offsetI = Dot(hi.point, hi.normal);
        for (int j = 0; j < i; ++j) {
            const HalfPlane& hj = planes[j];
            const Vec2f m = Sub(hj.normal, hi.normal);
            const float lenSq = Dot(m, m);
            if (lenSq <= kEpsilon * kEpsilon) continue;  // same direction: j never exceeds i here
            const float len = std::sqrt(lenSq);
            const Vec2f n = Mul(m, 1.0f / len);
            const float c = (Dot(hj.point, hj.normal) - offsetI) / len;
            scratch[derived++] = HalfPlane{Mul(n, c), n};
        }
        const Vec2f kept = result;
        if (SolvePlanes(scratch, derived, maxSpeed, hi.normal, true, result) < derived) {
            result = kept;  // rounding only: keep the previous best
        }
        worst = Violation(hi, result);
    }
}

}  // namespace

HalfPlane MakeAvoidance(Vec2f relPos, Vec2f relVel, Vec2f velocityA, float radius, float invHorizon,
                        float invStep, std::int32_t idA, std::int32_t idB) {
    const float distSq = Dot(relPos, relPos);
    const float radiusSq = radius * radius;
    Vec2f u;
    Vec2f n;
    if (distSq > radiusSq) {
        // Apart: the forbidden set is the cone to B truncated by the disc of
        // centre relPos/horizon and radius radius/horizon.
        const Vec2f w = Sub(relVel, Mul(relPos, invHorizon));
        const float wLenSq = Dot(w, w);
        const float wDotP = Dot(w, relPos);
        if (wDotP < 0.0f && wDotP * wDotP > radiusSq * wLenSq) {
            // Nearest boundary point lies on the truncating disc.
            const float wLen = std::sqrt(wLenSq);
            n = Mul(w, 1.0f / wLen);
            u = Mul(n, radius * invHorizon - wLen);
        } else {
            // Nearest boundary point lies on one of the cone's sides.
            const float side = std::sqrt(distSq - radiusSq);
            const float inv = 1.0f / distSq;
            Vec2f d;
            if (Cross(relPos, w) > 0.0f) {
                d = {(relPos.x * side - relPos.y * radius) * inv, (relPos.x * radius + relPos.y * side) * inv};
                n = {-d.y, d.x};
            } else {
                d = {(relPos.x * side + relPos.y * radius) * inv, (-relPos.x * radius + relPos.y * side) * inv};
                n = {d.y, -d.x};
            }
            u = Sub(Mul(d, Dot(relVel, d)), relVel);
        }
    } else {
        // Overlapping: resolve within one step.
        const Vec2f w = Sub(relVel, Mul(relPos, invStep));
        const float wLen = std::sqrt(Dot(w, w));
        if (wLen <= kEpsilon) {
            const Vec2f d = PairDirection(idA, idB);
            n = idA < idB ? d : Vec2f{-d.x, -d.y};
        } else {
            n = Mul(w, 1.0f / wLen);
        }
        u = Mul(n, radius * invStep - wLen);
    }
    return HalfPlane{Add(velocityA, Mul(u, 0.5f)), n};
}

Vec2f SolveVelocity(const HalfPlane* planes, int count, float maxSpeed, Vec2f preferred, HalfPlane* scratch) {
    Vec2f result{0.0f, 0.0f};
    const int failed = SolvePlanes(planes, count, maxSpeed, preferred, false, result);
    if (failed < count) LeastViolation(planes, count, failed, maxSpeed, result, scratch);
    return result;
}

Vec2f PairDirection(std::int32_t a, std::int32_t b) {
    const std::uint32_t lo = static_cast<std::uint32_t>(a < b ? a : b);
    const std::uint32_t hi = static_cast<std::uint32_t>(a < b ? b : a);
    std::uint64_t h = (static_cast<std::uint64_t>(hi) << 32) | lo;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    const float angle = static_cast<float>(h & 0xffffffu) * (6.28318530718f / 16777216.0f);
    return {std::cos(angle), std::sin(angle)};
}

}  // namespace Kiva::CrowdDetail
