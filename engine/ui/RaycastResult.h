#pragma once
// RaycastResult: one hit of a pointer raycast.
#include "engine/core/Math.h"

namespace Kiva {

class Graphic;
class GraphicRaycaster;
class SceneObject;

struct RaycastResult {
    SceneObject* gameObject = nullptr;   // the hit graphic's object
    const Graphic* graphic = nullptr;
    GraphicRaycaster* module = nullptr;  // the raycaster that found it
    Vector2 screenPosition{0.0f};
    Vector3 worldPosition{0.0f};
    float distance = 0.0f;               // from the event camera; 0 for overlays
    int batchOrder = 0;                  // the hit's draw batch in draw order (higher: nearer)
    int depth = 0;                       // draw order within the batch (higher: nearer)
    int sortingLayer = 0;
    int sortingOrder = 0;
    int index = 0;                       // position in the raycaster's results

    bool isValid() const { return gameObject != nullptr; }
    void Clear() { *this = RaycastResult{}; }
};

// Nearest first: later batch, then deeper in its batch, then nearer camera.
bool RaycastNearerFirst(const RaycastResult& a, const RaycastResult& b);

}  // namespace Kiva
