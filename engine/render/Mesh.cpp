/*
 * Creates meshes held by RenderAssetStore and keeps their bounds in step with each new vertex
 * list.
 */
#include "engine/render/Mesh.h"

#include <memory>
#include <utility>

#include <glm/common.hpp>

#include "internal/RenderAssetStore.h"

namespace Kiva {

// Mesh's constructor is private, which std::make_unique cannot reach; this friend calls it
// instead.
struct MeshFactory {
    static std::unique_ptr<Mesh> Make(std::string_view name) { return std::unique_ptr<Mesh>(new Mesh(name)); }
};

Mesh* Mesh::Create(std::string_view name) { return RenderAssetStore<Mesh>::Adopt(MeshFactory::Make(name)); }

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    RecalculateBounds();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds{};
        return;
    }
    Vector3 lo = vertices_.front(), hi = vertices_.front();
    for (const Vector3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // Centre and half size: corners (0, 0, 0) and (4, 2, 0) give (2, 1, 0) for both.
    bounds_ = Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace Kiva
