/*
 * Shows a skeleton instance as tinted UI quads. Awake feeds the file fields to the instance, hooks
 * its advance and starts the named animation. While enabled, the instance is registered with
 * SkeletonSystem, whose step advances it; the hook then marks the vertices dirty, and
 * OnPopulateMesh turns the new pose into quads. The mesh is in the graphic's own space, whereas
 * CollectDrawItems places the items in the world.
 */
#include "engine/animation/SkeletonGraphic.h"

#include "engine/animation/SkeletonData.h"
#include "engine/animation/SkeletonSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"

namespace Kiva {

bool SkeletonGraphic::Initialize(bool overwrite) {
    const bool ok = instance_.Initialize(overwrite, Name());
    SetVerticesDirty();
    return ok;
}

void SkeletonGraphic::SetMeshScale(float s) {
    meshScale_ = s;
    SetVerticesDirty();
}

void SkeletonGraphic::Advanced(void* self) { static_cast<SkeletonGraphic*>(self)->SetVerticesDirty(); }

void SkeletonGraphic::CollectDrawItems(std::vector<SkeletonDrawItem>& out) const {
    // The caller's vector may already hold items; only those appended from here on get this
    // graphic's tint.
    const std::size_t first = out.size();
    const Matrix4x4 place =
        GetTransform()->localToWorldMatrix() * glm::scale(Matrix4x4(1.0f), Vector3(meshScale_, meshScale_, 1.0f));
    instance_.CollectDrawItems(place, out);
    const Color tint = color();
    for (std::size_t i = first; i < out.size(); ++i) {
        Color& c = out[i].color;
        c = Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    }
}

void SkeletonGraphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    std::vector<SkeletonDrawItem>& items = scratch_;
    items.clear();
    const Matrix4x4 place = glm::scale(Matrix4x4(1.0f), Vector3(meshScale_, meshScale_, 1.0f));
    instance_.CollectDrawItems(place, items);
    const Color tint = color();
    for (const SkeletonDrawItem& it : items) {
        // The quad is centred on the item's origin: a size of 2 by 4 gives corners at x -1 and 1,
        // y -2 and 2, before `world` applies bone and mesh scale.
        const Vector2 h = it.size * 0.5f;
        const Vector2 corners[4] = {{-h.x, -h.y}, {-h.x, h.y}, {h.x, h.y}, {h.x, -h.y}};
        const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        const Color c{it.color.r * tint.r, it.color.g * tint.g, it.color.b * tint.b, it.color.a * tint.a};
        UIVertex quad[4];
        for (int k = 0; k < 4; ++k) {
            quad[k].position = Vector3(it.world * Vector4(corners[k], 0.0f, 1.0f));
            quad[k].color = c;
            quad[k].uv0 = uvs[k];
        }
        vh.AddQuad(quad);
    }
}

void SkeletonGraphic::Awake() {
    instance_.SetAdvancedHook(&SkeletonGraphic::Advanced, this);
    // Data set in code before Awake wins, and the file's time scale and clock setting are then
    // skipped too.
    if (fileData != nullptr && instance_.data() == nullptr) {
        instance_.SetData(fileData.Get());
        instance_.SetTimeScale(fileTimeScale);
        instance_.SetUnscaledTime(fileUnscaledTime);
    }
    // A skeleton already built from this data is kept, but the file's animation still replaces
    // what plays on track 0.
    if (instance_.data() && Initialize(false) && !animationName.empty())
        instance_.tracks().SetAnimation(0, animationName, loop);
}

void SkeletonGraphic::OnEnable() {
    Graphic::OnEnable();
    SkeletonSystem::Add(&instance_);
}

void SkeletonGraphic::OnDisable() {
    SkeletonSystem::Remove(&instance_);
    Graphic::OnDisable();
}

void SkeletonGraphic::OnDestroy() {
    // Does nothing if OnDisable has already taken the instance out.
    SkeletonSystem::Remove(&instance_);
    Graphic::OnDestroy();
}

void RegisterSkeletonGraphicComponent() {
    ComponentRegistry::Register<SkeletonGraphic>("SkeletonGraphic")
        .Base<Graphic>()
        .Field("skeletonData", &SkeletonGraphic::fileData)
        .Field("animationName", &SkeletonGraphic::animationName)
        .Field("loop", &SkeletonGraphic::loop)
        .Field("timeScale", &SkeletonGraphic::fileTimeScale)
        .Field("unscaledTime", &SkeletonGraphic::fileUnscaledTime)
        .Field("meshScale", &SkeletonGraphic::meshScale_);
}

}  // namespace Kiva
