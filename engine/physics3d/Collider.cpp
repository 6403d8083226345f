#include "engine/physics3d/Collider.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/scene/Transform.h"

namespace Kiva {

Bounds Collider::bounds() const { return Bounds{GetTransform()->position(), Vector3(0.0f)}; }

Bounds Collider::WorldBoundsOfBox(const Bounds& local) const {
    // An AABB of a transformed box: centre goes through the matrix, each
    // world extent sums the absolute contributions of the three local axes.
    const Matrix4x4 m = GetTransform()->localToWorldMatrix();
    const Vector3 centre = Vector3(m * Vector4(local.center, 1.0f));
    Vector3 extents(0.0f);
    for (int axis = 0; axis < 3; ++axis) extents += glm::abs(Vector3(m[axis]) * local.extents[axis]);
    return Bounds{centre, extents};
}

Bounds Collider::WorldBoundsOfCapsule(Vector3 center, float radius, float height, int axis) const {
    const Matrix4x4 m = GetTransform()->localToWorldMatrix();
    const Vector3 s = WorldAxisScale();
    const int a = axis < 0 || axis > 2 ? 1 : axis;
    const float worldRadius = std::fabs(radius) * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
    // Half the distance between the two cap centres, in world units.
    const float halfSegment = std::max(std::fabs(height) * 0.5f * s[a] - worldRadius, 0.0f);
    const Vector3 worldCentre = Vector3(m * Vector4(center, 1.0f));
    const Vector3 axisDir = s[a] > 0.0f ? Vector3(m[a]) / s[a] : Vector3(0.0f);
    const Vector3 reach = glm::abs(axisDir) * halfSegment + Vector3(worldRadius);
    return Bounds{worldCentre, reach};
}

Vector3 Collider::WorldAxisScale() const {
    const Matrix4x4 m = GetTransform()->localToWorldMatrix();
    return {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))};
}

}  // namespace Kiva
