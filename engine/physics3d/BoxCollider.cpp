/*
 * Checks a box's side lengths and turns its centre and size into world bounds.
 */
#include "engine/physics3d/BoxCollider.h"

#include <glm/common.hpp>

#include "engine/core/Log.h"

namespace Kiva {

void BoxCollider::SetSize(Vector3 size) {
    // The negated >= also rejects NaN; zero sides pass.
    if (!(size.x >= 0.0f && size.y >= 0.0f && size.z >= 0.0f)) {
        Log::Error("BoxCollider.SetSize: no side may be negative", this);
        return;
    }
    size_ = size;
}

// Bounds takes half extents: size (2, 4, 6) gives (1, 2, 3).
Bounds BoxCollider::bounds() const { return WorldBoundsOfBox(Bounds{center_, glm::abs(size_) * 0.5f}); }

}  // namespace Kiva
