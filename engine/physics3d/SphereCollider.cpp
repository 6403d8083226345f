/*
 * Checks a sphere's radius and computes world bounds that stay a cube under any scale.
 */
#include "engine/physics3d/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"

namespace Kiva {

void SphereCollider::SetRadius(float radius) {
    if (!(radius >= 0.0f)) {
        Log::Error("SphereCollider.SetRadius: the radius must not be negative", this);
        return;
    }
    radius_ = radius;
}

Bounds SphereCollider::bounds() const {
    const Vector3 s = WorldAxisScale();
    // The largest axis scale wins: radius 0.5 under scale (1, 3, 2) gives 1.5. Rotation does not
    // affect these lengths.
    const float r = std::fabs(radius_) * std::max({s.x, s.y, s.z});
    return Bounds{GetTransform()->TransformPoint(center_), Vector3(r)};
}

}  // namespace Kiva
