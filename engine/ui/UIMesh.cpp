/*
 * Appends shapes to a mesh owned by the caller, AddRect building on AddQuad and AddQuad on
 * AddTriangle.
 */
#include "engine/ui/UIMesh.h"

namespace Kiva {

void VertexHelper::AddTriangle(int a, int b, int c) {
    mesh_.indices.push_back(static_cast<std::uint32_t>(a));
    mesh_.indices.push_back(static_cast<std::uint32_t>(b));
    mesh_.indices.push_back(static_cast<std::uint32_t>(c));
}

void VertexHelper::AddQuad(const UIVertex (&quad)[4]) {
    // Read before the vertices go in: with 4 already present, the triangles are 4, 5, 6 and 6, 7,
    // 4.
    const int start = currentVertCount();
    for (const UIVertex& v : quad) AddVert(v);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddRect(Rect p, Rect uv, Color color) {
    // Corners follow the order AddQuad expects, each position paired with the same corner of the
    // uv rectangle.
    const UIVertex quad[4] = {
        {Vector3(p.xMin(), p.yMin(), 0.0f), color, Vector2(uv.xMin(), uv.yMin()), Vector4(0.0f)},
        {Vector3(p.xMin(), p.yMax(), 0.0f), color, Vector2(uv.xMin(), uv.yMax()), Vector4(0.0f)},
        {Vector3(p.xMax(), p.yMax(), 0.0f), color, Vector2(uv.xMax(), uv.yMax()), Vector4(0.0f)},
        {Vector3(p.xMax(), p.yMin(), 0.0f), color, Vector2(uv.xMax(), uv.yMin()), Vector4(0.0f)},
    };
    AddQuad(quad);
}

}  // namespace Kiva
