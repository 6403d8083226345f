/*
 * Records the path of a moving object as timed points in LateUpdate and turns them into a tapered,
 * coloured polyline on request.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/os/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Kiva {

namespace {
Color Lerp(Color a, Color b, float k) {
    return Color{a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}
}  // namespace

void TrailRenderer::Clear() {
    points_.clear();
    // Otherwise a cleared autodestruct trail that is not emitting would destroy its object at the
    // next LateUpdate.
    hadPoints_ = false;
    ++clearCount_;
}

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3(0.0f);
    return points_[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::LateUpdate() {
    const float now = Time::time();
    // Points are stored oldest first, so everything before the first live one has expired.
    const auto expired = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.born < time_; });
    points_.erase(points_.begin(), expired);
    if (emitting_) {
        const Vector3 here = GetTransform()->position();
        if (points_.empty() || glm::length(here - points_.back().position) >= minVertexDistance_) {
            points_.push_back(Point{here, now});
            hadPoints_ = true;
        }
    }
    // While emitting, an emptied list is refilled just above, so this takes effect only once
    // emission is off.
    if (autodestruct_ && hadPoints_ && points_.empty()) Object::Destroy(GetSceneObject());
}

void TrailRenderer::CollectPoints(std::vector<LinePoint>& out) const {
    if (points_.empty()) return;
    const float now = Time::time();
    const auto emit = [&](Vector3 pos, float age) {
        // A point 2 s old in a 5 s trail has k = 0.4, so widths 1 to 0 give 0.6.
        const float k = time_ > 0.0f ? std::clamp(age / time_, 0.0f, 1.0f) : 1.0f;  // 0 at the head
        out.push_back(LinePoint{pos, startWidth_ + (endWidth_ - startWidth_) * k, Lerp(startColor_, endColor_, k)});
    };
    for (const Point& p : points_) emit(p.position, now - p.born);
    const Vector3 head = GetTransform()->position();
    // Joins the trail to the object, which may have moved less than the minimum distance since the
    // last point.
    if (emitting_ && head != points_.back().position) emit(head, 0.0f);
}

}  // namespace Kiva
