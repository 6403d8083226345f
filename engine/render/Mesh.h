#pragma once
// Mesh: vertex positions in the object's own space and their local bounds.
// A mesh is shared: several MeshFilters may hold the same one.
//
// SetVertices recomputes the bounds (the box around the vertices; an empty
// list gives an empty box at the origin); SetBounds overrides them, for a
// mesh whose vertices are not kept on the CPU.
//
// Ownership: Create hands out engine-owned meshes; they live until
// destroyed. Keep Ref<Mesh>.
// Main thread only.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Kiva {

class Mesh final : public Object {
public:
    static Mesh* Create(std::string_view name = {});

    const std::vector<Vector3>& vertices() const { return vertices_; }
    void SetVertices(std::vector<Vector3> vertices);
    // Local space.
    Bounds bounds() const { return bounds_; }
    void SetBounds(const Bounds& bounds) { bounds_ = bounds; }
    void RecalculateBounds();

private:
    explicit Mesh(std::string_view name) : Object(name) {}
    friend struct MeshFactory;

    std::vector<Vector3> vertices_;
    Bounds bounds_;
};

}  // namespace Kiva
