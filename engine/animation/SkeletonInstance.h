#pragma once
// SkeletonInstance: the running part of a skeleton view — its data, pose,
// tracks, time scale and clock — shared by the world skeleton component
// (SkeletonAnimation) and the UI skeleton graphic. The owning component
// registers it with SkeletonSystem while enabled; SkeletonSystem advances
// it once per frame.
// Main thread only.
#include <string_view>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/animation/SkeletonTracks.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Kiva {

class SkeletonData;

// One attachment to draw, in draw order: the sprite `sprite` stretched over a
// quad of `size` centred on the origin of `world`.
struct SkeletonDrawItem {
    std::string_view sprite;
    Matrix4x4 world{1.0f};
    Vector2 size{1.0f};
    Color color = Color::White();
    int slot = 0;
};

class SkeletonInstance {
public:
    SkeletonData* data() const { return data_.Get(); }
    void SetData(SkeletonData* data) { data_ = data; }

    // Builds the pose and the tracks from the data. Without `overwrite` a
    // built skeleton stays as it is; with it everything is rebuilt: tracks
    // cleared, complete subscribers dropped, setup pose. False (nothing
    // built) without data.
    bool Initialize(bool overwrite, std::string_view ownerName);
    bool IsValid() const { return built_ && data_ != nullptr; }
    void Clear();  // back to unbuilt (the data stays)

    Skeleton& skeleton() { return skeleton_; }
    const Skeleton& skeleton() const { return skeleton_; }
    SkeletonTracks& tracks() { return tracks_; }

    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s; }
    bool unscaledTime() const { return unscaledTime_; }
    void SetUnscaledTime(bool on) { unscaledTime_ = on; }

    // Advances the tracks by `dt` seconds times the time scale, writes the
    // pose, then runs the step's complete events.
    void Advance(float dt);

    // Called after every Advance (the UI graphic marks its mesh dirty).
    using AdvancedHook = void (*)(void* owner);
    void SetAdvancedHook(AdvancedHook hook, void* owner) {
        hook_ = hook;
        hookOwner_ = owner;
    }

    // Appends the attachments to draw; `toWorld` places the skeleton.
    void CollectDrawItems(const Matrix4x4& toWorld, std::vector<SkeletonDrawItem>& out) const;

private:
    Ref<SkeletonData> data_;
    Skeleton skeleton_;
    SkeletonTracks tracks_;
    float timeScale_ = 1.0f;
    bool unscaledTime_ = false;
    bool built_ = false;
    AdvancedHook hook_ = nullptr;
    void* hookOwner_ = nullptr;
};

}  // namespace Kiva
