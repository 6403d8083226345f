/*
 * Connects a SkeletonInstance to the scene: the component's life-cycle calls build it and add it
 * to or remove it from SkeletonSystem, while the drawing calls read quads and materials from it.
 * The instance is a member, and SkeletonSystem is given its address.
 */
#include "engine/animation/SkeletonAnimation.h"

#include <algorithm>

#include "engine/animation/SkeletonData.h"
#include "engine/animation/SkeletonSystem.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Kiva {

bool SkeletonAnimation::Initialize(bool overwrite) { return instance_.Initialize(overwrite, Name()); }

void SkeletonAnimation::SetMaterialOverride(Material* original, Material* replacement) {
    for (Override& o : overrides_) {
        if (o.original == original) {
            o.replacement = replacement;
            return;
        }
    }
    overrides_.push_back(Override{original, replacement});
}

void SkeletonAnimation::ClearMaterialOverride(Material* original) {
    std::erase_if(overrides_, [&](const Override& o) { return o.original == original; });
}

// Null is resolved to the shared material first, so an override registered for that material also
// applies to the default call. An override whose replacement is null is passed over and the
// original is drawn.
Material* SkeletonAnimation::drawMaterial(Material* original) const {
    if (!original) original = sharedMaterial();
    for (const Override& o : overrides_)
        if (o.original == original && o.replacement != nullptr) return o.replacement.Get();
    return original;
}

void SkeletonAnimation::CollectDrawItems(std::vector<SkeletonDrawItem>& out) const {
    instance_.CollectDrawItems(GetTransform()->localToWorldMatrix(), out);
}

// Collects the items with an identity matrix, which leaves them in the object's own space, then
// boxes the four corners of each quad. A single unrotated 2 by 1 quad at the origin gives corners
// at ±1 and ±0.5, so centre 0 and half-size (1, 0.5).
Bounds SkeletonAnimation::localBounds() const {
    std::vector<SkeletonDrawItem>& items = scratch_;
    items.clear();
    instance_.CollectDrawItems(Matrix4x4(1.0f), items);
    if (items.empty()) return Bounds{};
    Vector3 lo(1e30f), hi(-1e30f);
    for (const auto& it : items) {
        for (float sx : {-0.5f, 0.5f})
            for (float sy : {-0.5f, 0.5f}) {
                const Vector3 p = Vector3(it.world * Vector4(sx * it.size.x, sy * it.size.y, 0.0f, 1.0f));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
    }
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void SkeletonAnimation::Awake() {
    Renderer::Awake();
    // Data set from code before waking wins, and the file's time scale and clock choice are then
    // ignored too.
    if (fileData != nullptr && instance_.data() == nullptr) {
        instance_.SetData(fileData.Get());
        instance_.SetTimeScale(fileTimeScale);
        instance_.SetUnscaledTime(fileUnscaledTime);
    }
    if (instance_.data() && Initialize(false) && !animationName.empty())
        instance_.tracks().SetAnimation(0, animationName, loop);
}

void SkeletonAnimation::OnEnable() { SkeletonSystem::Add(&instance_); }
void SkeletonAnimation::OnDisable() { SkeletonSystem::Remove(&instance_); }
void SkeletonAnimation::OnDestroy() {
    SkeletonSystem::Remove(&instance_);
    Renderer::OnDestroy();
}

}  // namespace Kiva
