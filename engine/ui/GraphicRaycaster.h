#pragma once
// GraphicRaycaster: finds the graphics of its canvas under a screen point.
// It sits on a canvas object and covers the graphics whose nearest canvas is
// that canvas: a nested canvas needs a raycaster of its own, and disabling a
// canvas's raycaster makes its graphics untouchable.
//
// A graphic is hit when it is a raycast target, its canvas groups block
// raycasts, it is not culled by a mask, the point lies in its rectangle (and
// its clip rectangle), and every RaycastFilter from its object up to its
// canvas accepts the point. Results come nearest first (RaycastResult.h).
// Disabled raycasters find nothing. Main thread only.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/UIBehaviour.h"

namespace Kiva {

class Camera;
class Canvas;

class GraphicRaycaster : public UIBehaviour {
public:
    // Graphics facing away from the camera are skipped (default on).
    bool ignoreReversedGraphics() const { return ignoreReversedGraphics_; }
    void SetIgnoreReversedGraphics(bool on) { ignoreReversedGraphics_ = on; }

    Canvas* canvas() const;
    // The canvas's camera; null for an overlay canvas.
    Camera* eventCamera() const;
    // Appends the hits at `screenPoint` (unsorted; EventSystem::RaycastAll sorts).
    void Raycast(Vector2 screenPoint, std::vector<RaycastResult>& out);

    void OnEnable() override;
    void OnDisable() override;

    static const std::vector<GraphicRaycaster*>& allEnabled();

private:
    friend class CanvasUpdate;
    friend void RegisterUIComponents();
    bool ignoreReversedGraphics_ = true;
    // (batch canvas, item index) pairs this raycaster covers, rebuilt with the draw lists.
    struct ItemRef {
        const Canvas* batch;
        int index;
    };
    std::vector<ItemRef> items_;
};

}  // namespace Kiva
