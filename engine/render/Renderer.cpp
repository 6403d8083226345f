/*
 * Holds a renderer's material and sorting layer and works out its world bounds. material() swaps
 * the shared material for a private copy and records each copy, so that OnDestroy can destroy them
 * all. Layer changes by id or name are checked against SortingLayer before the stored id changes,
 * and a name read from a file waits for Awake.
 */
#include "engine/render/Renderer.h"


#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/Transform.h"

namespace Kiva {

Material* Renderer::sharedMaterial() const { return sharedMaterial_.Get(); }

void Renderer::SetSharedMaterial(Material* material) { sharedMaterial_ = material; }

Material* Renderer::material() {
    Material* shared = sharedMaterial_.Get();
    if (!shared) return nullptr;
    // The installed material is already the latest copy, so repeated calls do not copy again.
    if (shared == instance_.Get()) return shared;
    // A previous copy that is no longer installed stays alive (someone may
    // still use it) until the renderer goes.
    Material* copy = Material::Create(shared->shaderName(), shared->Name() + " (Instance)");
    copy->SetRenderQueue(shared->rawRenderQueue());
    copy->CopyPropertiesFrom(*shared);
    instance_ = copy;
    // instance_ is overwritten by the next copy, so this list is what lets OnDestroy find the
    // earlier ones.
    ownedCopies_.push_back(instance_);
    sharedMaterial_ = copy;
    return copy;
}

void Renderer::SetSortingLayerID(int id) {
    if (!SortingLayer::IsValid(id)) {
        Log::Error("Renderer: sorting layer id " + std::to_string(id) + " is not a sorting layer", this);
        return;
    }
    sortingLayerID_ = id;
}

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID_); }

void Renderer::SetSortingLayerName(std::string_view name) {
    const int id = SortingLayer::NameToID(name);
    if (!SortingLayer::IsValid(id)) {
        Log::Error("Renderer: unknown sorting layer '" + std::string(name) + "'", this);
        return;
    }
    sortingLayerID_ = id;
}

void Renderer::ApplyFileLayerName() {
    if (fileSortingLayerName_.empty()) return;
    const std::string name = std::move(fileSortingLayerName_);
    // A moved-from string has unspecified content. Clearing it ensures that the name is applied
    // once and a later call returns early.
    fileSortingLayerName_.clear();
    SetSortingLayerName(name);
}

void Renderer::Awake() { ApplyFileLayerName(); }

void Renderer::OnDestroy() {
    // The renderer itself goes at the end of this frame (or now): its copies
    // go with it at once, so that a shutdown leaves none behind.
    for (Ref<Material>& m : ownedCopies_)
        if (Material* mat = m.Get()) Object::DestroyNow(mat);
    ownedCopies_.clear();
    instance_ = nullptr;
}

Bounds Renderer::bounds() const { return WorldBoundsOf(localBounds()); }

// Transforms all eight corners, since rotation can make any of them the extreme one. A box with
// extents (1, 1, 1) turned 45 degrees about z gets extents of about (1.41, 1.41, 1).
Bounds Renderer::WorldBoundsOf(const Bounds& local) const {
    const Matrix4x4 m = GetTransform()->localToWorldMatrix();
    Vector3 lo(0.0f), hi(0.0f);
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs: i = 5 (binary 101) gives +x, -y, +z.
        const Vector3 corner = local.center + Vector3((i & 1) ? local.extents.x : -local.extents.x,
                                                      (i & 2) ? local.extents.y : -local.extents.y,
                                                      (i & 4) ? local.extents.z : -local.extents.z);
        const Vector3 w = Vector3(m * Vector4(corner, 1.0f));
        // The first corner seeds both limits. Starting from zero would stretch the box to the
        // world origin.
        if (i == 0) {
            lo = hi = w;
        } else {
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    }
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace Kiva
