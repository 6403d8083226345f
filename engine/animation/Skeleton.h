#pragma once
// Skeleton: the pose of one skeleton made from SkeletonData — each bone's
// local position, rotation and scale and its world (skeleton-space) affine,
// each slot's colour, and the skeleton's own tint. SkeletonTracks writes the
// local values every step; UpdateWorld derives the world affines.
// Main thread only.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Kiva {

class SkeletonData;

// A 2D affine: world = (a b; c d) * local + (x, y).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, x = 0, y = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + b * p.y + x, c * p.x + d * p.y + y}; }
    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
                a * o.x + b * o.y + x, c * o.x + d * o.y + y};
    }
    Matrix4x4 ToMatrix() const;
};

struct BonePose {
    Vector2 position{0.0f};
    float rotation = 0.0f;  // degrees
    Vector2 scale{1.0f};
    Affine2D world;
};

class Skeleton {
public:
    Skeleton() = default;
    explicit Skeleton(const SkeletonData* data);

    const SkeletonData* data() const { return data_.Get(); }
    bool IsValid() const { return data_ != nullptr; }

    void SetToSetupPose();        // bones and slots
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    void UpdateWorld();

    std::vector<BonePose>& bones() { return bones_; }
    const std::vector<BonePose>& bones() const { return bones_; }
    std::vector<Color>& slotColors() { return slotColors_; }
    const std::vector<Color>& slotColors() const { return slotColors_; }
    int FindBone(std::string_view name) const;

    // The skeleton's tint, multiplied into every slot's colour when drawn.
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }

private:
    Ref<SkeletonData> data_;
    std::vector<BonePose> bones_;
    std::vector<Color> slotColors_;
    Color color_ = Color::White();
};

}  // namespace Kiva
