#pragma once
// SkeletonGraphic: a skeleton in the UI — a graphic that poses and plays a
// SkeletonData inside its rect transform. The skeleton's origin sits on the
// rectangle's pivot; skeleton units become canvas units times `meshScale`
// (default 100, a sprite's pixels per unit). The graphic's colour tints the
// skeleton (SetColor and the colour tweens apply to it).
//
// Clock: it advances once per frame at the Animate point (SkeletonSystem)
// while enabled on an active object, on scaled game time unless set to
// unscaled time, so a paused game freezes it like the world skeletons; its
// mesh is rebuilt in the layout phase of the same frame.
//
// File fields: skeletonData ({"asset": key}), animationName, loop,
// timeScale, unscaledTime, meshScale (and the Graphic fields).
// Main thread only.
#include <string>
#include <vector>

#include "engine/animation/SkeletonInstance.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace Kiva {

class SkeletonData;

class SkeletonGraphic : public Graphic {
public:
    static constexpr float kDefaultMeshScale = 100.0f;

    SkeletonData* skeletonData() const { return instance_.data(); }
    void SetSkeletonData(SkeletonData* data) { instance_.SetData(data); }
    // See SkeletonInstance::Initialize; with overwrite the complete
    // subscribers are dropped.
    bool Initialize(bool overwrite);
    bool IsValid() const { return instance_.IsValid(); }

    Skeleton& skeleton() { return instance_.skeleton(); }
    SkeletonTracks& tracks() { return instance_.tracks(); }
    SkeletonInstance& instance() { return instance_; }
    float timeScale() const { return instance_.timeScale(); }
    void SetTimeScale(float s) { instance_.SetTimeScale(s); }
    bool unscaledTime() const { return instance_.unscaledTime(); }
    void SetUnscaledTime(bool on) { instance_.SetUnscaledTime(on); }
    float meshScale() const { return meshScale_; }
    void SetMeshScale(float s);

    void Advance(float dt) { instance_.Advance(dt); }
    // What to draw, in world space (the graphic's colour multiplied in).
    void CollectDrawItems(std::vector<SkeletonDrawItem>& out) const;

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
    float meshScale_ = kDefaultMeshScale;

protected:
    // One quad per attachment, in draw order, with uv 0..1 (the renderer
    // maps each to its sprite through CollectDrawItems).
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    static void Advanced(void* self);
    SkeletonInstance instance_;
    std::vector<SkeletonDrawItem> scratch_;  // mesh rebuilds, reused every frame
};

// Registers SkeletonGraphic with the component registry (the animation service does).
void RegisterSkeletonGraphicComponent();

}  // namespace Kiva
