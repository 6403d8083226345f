#pragma once
// SkeletonAnimation: a skeleton in the world — a renderer that poses and
// plays a SkeletonData. It advances once per frame at the Animate point
// (SkeletonSystem) while enabled on an active object, on scaled game time
// unless set to unscaled time, times its own time scale.
//
//   auto* s = obj->AddComponent<SkeletonAnimation>();
//   s->SetSkeletonData(data);
//   s->Initialize(true);
//   s->tracks().SetAnimation(0, "idle", true);
//
// Materials: the renderer's shared material is the skeleton's primary
// material; SetMaterialOverride swaps a material for this skeleton only
// (drawMaterial() is what the renderer draws with).
//
// File fields: skeletonData ({"asset": key}), animationName, loop,
// timeScale, unscaledTime (and the Renderer fields). With data set, the
// skeleton is built when it wakes and `animationName` starts on track 0.
// Main thread only.
#include <string>
#include <vector>

#include "engine/animation/SkeletonInstance.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace Kiva {

class Material;
class SkeletonData;

class SkeletonAnimation : public Renderer {
public:
    SkeletonData* skeletonData() const { return instance_.data(); }
    void SetSkeletonData(SkeletonData* data) { instance_.SetData(data); }
    // See SkeletonInstance::Initialize; re-initialising with overwrite drops
    // the complete subscribers.
    bool Initialize(bool overwrite);
    bool IsValid() const { return instance_.IsValid(); }

    Skeleton& skeleton() { return instance_.skeleton(); }
    SkeletonTracks& tracks() { return instance_.tracks(); }
    SkeletonInstance& instance() { return instance_; }

    float timeScale() const { return instance_.timeScale(); }
    void SetTimeScale(float s) { instance_.SetTimeScale(s); }
    bool unscaledTime() const { return instance_.unscaledTime(); }
    void SetUnscaledTime(bool on) { instance_.SetUnscaledTime(on); }
    Color color() const { return instance_.skeleton().color(); }
    void SetColor(Color c) { instance_.skeleton().SetColor(c); }

    void SetMaterialOverride(Material* original, Material* replacement);
    void ClearMaterialOverride(Material* original);
    void ClearMaterialOverrides() { overrides_.clear(); }
    // The override of `original` (the primary material when null), or `original`.
    Material* drawMaterial(Material* original = nullptr) const;

    // Advances by `dt` seconds now (besides the frame's own step).
    void Advance(float dt) { instance_.Advance(dt); }
    // What to draw this frame, in world space.
    void CollectDrawItems(std::vector<SkeletonDrawItem>& out) const;
    Bounds localBounds() const override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // File fields.
    Ref<SkeletonData> fileData;
    std::string animationName;
    bool loop = true;
    float fileTimeScale = 1.0f;
    bool fileUnscaledTime = false;

private:
    struct Override {
        Ref<Material> original;
        Ref<Material> replacement;
    };
    SkeletonInstance instance_;
    std::vector<Override> overrides_;
    mutable std::vector<SkeletonDrawItem> scratch_;  // bounds, reused every call
};

}  // namespace Kiva
