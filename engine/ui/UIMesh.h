#pragma once
// UIVertex and VertexHelper: the mesh a graphic fills for drawing.
//
// Positions are in the graphic's local (rect transform) space. uv0 is
// normalised over the sprite's rectangle for images (the renderer maps it
// into the atlas texture), over the texture for raw images. uv1 is free for
// effects (a mesh modifier may write it). Colours carry the graphic's colour.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace Kiva {

struct UIVertex {
    Vector3 position{0.0f};
    Color color = Color::White();
    Vector2 uv0{0.0f};
    Vector4 uv1{0.0f};
};

struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, three per face
};

class VertexHelper {
public:
    explicit VertexHelper(UIMesh& mesh) : mesh_(mesh) {}
    void Clear() { mesh_.vertices.clear(); mesh_.indices.clear(); }
    int currentVertCount() const { return static_cast<int>(mesh_.vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(mesh_.indices.size()); }
    void AddVert(const UIVertex& v) { mesh_.vertices.push_back(v); }
    void AddVert(Vector3 position, Color color, Vector2 uv0) { mesh_.vertices.push_back(UIVertex{position, color, uv0, Vector4(0.0f)}); }
    void AddTriangle(int a, int b, int c);
    // Four vertices bottom-left, top-left, top-right, bottom-right; two triangles.
    void AddQuad(const UIVertex (&quad)[4]);
    // A quad from a rectangle and the uv rectangle it shows.
    void AddRect(Rect position, Rect uv, Color color);
    UIVertex GetVert(int index) const { return mesh_.vertices[static_cast<std::size_t>(index)]; }
    void SetVert(int index, const UIVertex& v) { mesh_.vertices[static_cast<std::size_t>(index)] = v; }
    UIMesh& mesh() { return mesh_; }

private:
    UIMesh& mesh_;
};

// A component mix-in that edits a graphic's mesh after the graphic filled it
// (every MeshModifier component on the graphic's object, in component order).
class MeshModifier {
public:
    virtual ~MeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

}  // namespace Kiva
