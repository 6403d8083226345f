/*
 * Holds a pose as local bone values and slot colours, and turns the local values into
 * skeleton-space affines. The constructor sizes both arrays from the definition, so index i means
 * the same bone or slot in the pose and in the data. Changes to local values, a setup-pose reset
 * included, reach the world affines only at the next UpdateWorld.
 */
#include "engine/animation/Skeleton.h"

#include <cmath>

#include "engine/animation/SkeletonData.h"

namespace Kiva {

Matrix4x4 Affine2D::ToMatrix() const {
    Matrix4x4 m(1.0f);  // glm is column-major: m[column][row]
    m[0][0] = a;
    m[0][1] = c;
    m[1][0] = b;
    m[1][1] = d;
    m[3][0] = x;
    m[3][1] = y;
    return m;
}

Skeleton::Skeleton(const SkeletonData* data) : data_(const_cast<SkeletonData*>(data)) {
    if (!data) return;
    bones_.resize(data->definition().bones.size());
    slotColors_.resize(data->definition().slots.size());
    SetToSetupPose();
    UpdateWorld();
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    const SkeletonData* d = data_.Get();
    if (!d) return;
    const auto& setup = d->definition().bones;
    for (std::size_t i = 0; i < bones_.size() && i < setup.size(); ++i) {
        bones_[i].position = setup[i].position;
        bones_[i].rotation = setup[i].rotation;
        bones_[i].scale = setup[i].scale;
    }
}

void Skeleton::SetSlotsToSetupPose() {
    const SkeletonData* d = data_.Get();
    if (!d) return;
    const auto& setup = d->definition().slots;
    for (std::size_t i = 0; i < slotColors_.size() && i < setup.size(); ++i) slotColors_[i] = setup[i].color;
}

// One forward pass is enough because a parent precedes its children in the list, so its world
// affine is already new when a child reads it. A parent at (1, 0) turned 90 degrees puts a child
// with local position (2, 0) at (1, 2).
void Skeleton::UpdateWorld() {
    const SkeletonData* d = data_.Get();
    if (!d) return;
    const auto& setup = d->definition().bones;
    constexpr float kDegToRad = 3.14159265358979f / 180.0f;
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        BonePose& b = bones_[i];
        const float r = b.rotation * kDegToRad;
        const float cs = std::cos(r), sn = std::sin(r);
        const Affine2D local{cs * b.scale.x, -sn * b.scale.y, sn * b.scale.x, cs * b.scale.y, b.position.x,
                             b.position.y};
        const int parent = setup[i].parent;
        b.world = parent >= 0 ? bones_[static_cast<std::size_t>(parent)].world * local : local;
    }
}

int Skeleton::FindBone(std::string_view name) const {
    const SkeletonData* d = data_.Get();
    return d ? d->definition().FindBone(name) : -1;
}

}  // namespace Kiva
