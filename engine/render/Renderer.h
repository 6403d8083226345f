#pragma once
// Renderer: a behaviour that makes its object visible. It carries what the
// draw order needs (sorting layer, sorting order, material and its render
// queue) and the world bounds. Drawing itself belongs to a backend.
//
// Materials: sharedMaterial is the material as assigned (shared with other
// renderers). material() gives this renderer a private copy on first access,
// installs it as the shared material and returns it; later calls return the
// same copy while it is still installed (after another material was
// installed, the next access makes a new copy). Copies belong to the renderer
// and are destroyed with it. SetMaterial installs a material as it is (no copy).
//
// Sorting layer: an id from SortingLayer; an unknown id or name is refused
// with an error and the layer stays as it was. A file may give the layer by
// name ("sortingLayerName"); it is resolved when the renderer wakes.
//
// Subclasses that override Awake or OnDestroy call the base version.
// Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Kiva {

class Material;

class Renderer : public Behaviour {
public:
    Material* sharedMaterial() const;
    void SetSharedMaterial(Material* material);
    // The renderer's own copy of its material (made on first access); null
    // when the renderer has no material.
    Material* material();
    void SetMaterial(Material* material) { SetSharedMaterial(material); }

    int sortingLayerID() const { return sortingLayerID_; }
    void SetSortingLayerID(int id);
    std::string sortingLayerName() const;
    void SetSortingLayerName(std::string_view name);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // World-space axis-aligned bounds. The base renderer has no geometry: a
    // point at the transform's position.
    virtual Bounds bounds() const;
    // Bounds in the object's own space.
    virtual Bounds localBounds() const { return Bounds{}; }

    void Awake() override;
    void OnDestroy() override;

protected:
    // World AABB of a local box under the transform (scale and rotation included).
    Bounds WorldBoundsOf(const Bounds& local) const;

private:
    friend void RegisterRenderComponents();
    void ApplyFileLayerName();

    Ref<Material> sharedMaterial_;
    Ref<Material> instance_;                // the copy material() made last
    std::vector<Ref<Material>> ownedCopies_;  // every copy made; destroyed with the renderer
    int sortingLayerID_ = 0;
    int sortingOrder_ = 0;
    std::string fileSortingLayerName_;  // from a file; applied on wake
};

}  // namespace Kiva
