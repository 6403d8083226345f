/*
 * Runs one skeleton: Initialize builds pose and tracks from the data, Advance steps the tracks and
 * writes the pose, and CollectDrawItems turns that pose into sprites to draw. Until Initialize
 * succeeds, advancing and collecting do nothing.
 */
#include "engine/animation/SkeletonInstance.h"

#include "engine/animation/SkeletonData.h"

namespace Kiva {

bool SkeletonInstance::Initialize(bool overwrite, std::string_view ownerName) {
    // Data changed through SetData since the last build forces a rebuild even without `overwrite`.
    if (built_ && !overwrite && skeleton_.data() == data_.Get()) return IsValid();
    SkeletonData* d = data_.Get();
    tracks_.Reset(d, ownerName);
    if (!d) {
        skeleton_ = Skeleton();
        built_ = false;
        return false;
    }
    // The skeleton's colour is carried over a rebuild.
    const Color tint = built_ ? skeleton_.color() : Color::White();
    skeleton_ = Skeleton(d);
    skeleton_.SetColor(tint);
    built_ = true;
    return true;
}

void SkeletonInstance::Clear() {
    tracks_.Reset(nullptr, {});
    skeleton_ = Skeleton();
    built_ = false;
}

void SkeletonInstance::Advance(float dt) {
    if (!IsValid()) return;
    tracks_.Step(dt * timeScale_);
    tracks_.Apply(skeleton_);
    // Apply has also run the complete handlers, so the hook comes after any change they made.
    if (hook_) hook_(hookOwner_);
}

void SkeletonInstance::CollectDrawItems(const Matrix4x4& toWorld, std::vector<SkeletonDrawItem>& out) const {
    const SkeletonData* d = data_.Get();
    if (!built_ || !d) return;
    const auto& slots = d->definition().slots;
    const auto& bones = skeleton_.bones();
    const auto& colors = skeleton_.slotColors();
    const Color tint = skeleton_.color();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const SlotData& s = slots[i];
        if (s.attachment.empty()) continue;
        const Affine2D& bone = bones[static_cast<std::size_t>(s.bone)].world;
        // The offset is in the bone's space: with a bone scaled by 2, an offset of 3 lands 6 units
        // from the bone.
        const Affine2D at = bone * Affine2D{1, 0, 0, 1, s.offset.x, s.offset.y};
        const Color c = colors[i];
        SkeletonDrawItem item;
        item.sprite = s.attachment;
        item.world = toWorld * at.ToMatrix();
        item.size = s.size;
        item.color = Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        item.slot = static_cast<int>(i);
        out.push_back(item);
    }
}

}  // namespace Kiva
