#pragma once
// MeshFilter: the component that gives its object a mesh. It holds the
// shared mesh (not a copy); null when none is set or the mesh was destroyed.
// Main thread only.
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace Kiva {

class MeshFilter : public Component {
public:
    Mesh* sharedMesh() const { return sharedMesh_.Get(); }
    void SetSharedMesh(Mesh* mesh) { sharedMesh_ = mesh; }

private:
    friend void RegisterRenderComponents();
    Ref<Mesh> sharedMesh_;
};

}  // namespace Kiva
