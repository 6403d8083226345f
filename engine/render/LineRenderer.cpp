/*
 * Keeps a range-checked list of points and turns it into drawable line points on request.
 * CollectPoints reads the list as it stands at that moment, moves it to world space where needed
 * and spreads width and colour along it by point index; localBounds boxes the same list.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"

namespace Kiva {

void LineRenderer::SetPositionCount(int n) { positions_.resize(static_cast<std::size_t>(std::max(n, 0)), Vector3(0.0f)); }

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3(0.0f);
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer.SetPosition: index " + std::to_string(index) + " is outside the " +
                       std::to_string(positionCount()) + " points",
                   this);
        return;
    }
    positions_[static_cast<std::size_t>(index)] = p;
}

void LineRenderer::CollectPoints(std::vector<LinePoint>& out) const {
    const std::size_t n = positions_.size();
    if (n < 2) return;
    const Matrix4x4 m = useWorldSpace_ ? Matrix4x4(1.0f) : GetTransform()->localToWorldMatrix();
    const std::size_t total = loop_ ? n + 1 : n;
    // The fraction k counts points, not distance. A loop of 3 points emits 4: k runs 0, 1/3, 2/3,
    // 1, and i % n brings the last one back to point 0 with the end width and colour.
    for (std::size_t i = 0; i < total; ++i) {
        const Vector3 p = positions_[i % n];
        const float k = static_cast<float>(i) / static_cast<float>(total - 1);
        const Color c{startColor_.r + (endColor_.r - startColor_.r) * k, startColor_.g + (endColor_.g - startColor_.g) * k,
                      startColor_.b + (endColor_.b - startColor_.b) * k, startColor_.a + (endColor_.a - startColor_.a) * k};
        out.push_back(LinePoint{useWorldSpace_ ? p : Vector3(m * Vector4(p, 1.0f)),
                                startWidth_ + (endWidth_ - startWidth_) * k, c});
    }
}

// The box is in whichever space the points are stored.
Bounds LineRenderer::localBounds() const {
    if (positions_.empty()) return Bounds{};
    Vector3 lo = positions_[0], hi = positions_[0];
    for (const Vector3& p : positions_) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace Kiva
