#pragma once
// Canvas: the root of an area of UI drawn together.
//
// Render modes (numbered as files store them):
//   ScreenSpaceOverlay (0)  drawn over everything, in screen pixels; the
//                           canvas rectangle covers the screen
//   ScreenSpaceCamera  (1)  placed `planeDistance` in front of `worldCamera`
//                           and sized to its view; without a camera it acts
//                           as an overlay
//   WorldSpace         (2)  an ordinary rectangle in the world, seen by cameras
//
// A root canvas (no enabled canvas above it) in a screen-space mode drives
// its own rect transform from the screen: size = screen pixels / scaleFactor,
// scale = scaleFactor (times the camera's world units per pixel in camera
// mode). A CanvasScaler on the object sets scaleFactor.
//
// Nested canvases: a canvas below another one draws with its parent's
// sorting unless `overrideSorting` is set; then it sorts by its own sorting
// layer and order. The render mode and camera always come from the root.
//
// Sorting: every root canvas and every nested canvas that overrides sorting
// is a draw batch (see UIDrawList.h). Batches are ordered world-space first,
// then camera canvases (camera depth, sorting layer, sorting order, farther
// plane first), overlays last (sorting order); ties keep hierarchy order.
// Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIDrawList.h"

namespace Kiva {

class Camera;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public UIBehaviour {
public:
    static constexpr float kDefaultPlaneDistance = 100.0f;      // world units in front of the camera
    static constexpr float kDefaultReferencePixelsPerUnit = 100.0f;

    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode);
    // The camera of a screen-space-camera canvas (and the event camera of a
    // world-space one). May be null.
    Camera* worldCamera() const;
    void SetWorldCamera(Camera* camera);
    float planeDistance() const { return planeDistance_; }
    void SetPlaneDistance(float distance);

    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool on);
    int sortingLayerID() const { return sortingLayerID_; }
    // An unknown id is refused with an error.
    void SetSortingLayerID(int id);
    std::string sortingLayerName() const;
    void SetSortingLayerName(std::string_view name);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);

    float scaleFactor() const { return scaleFactor_; }
    // Positive values only; others are refused with an error.
    void SetScaleFactor(float factor);
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float ppu);

    // No enabled canvas above this one.
    bool isRootCanvas() const;
    // The topmost enabled canvas at or above this one (itself for a root).
    Canvas* rootCanvas() const;
    // The nearest enabled canvas above this one, or null.
    Canvas* parentCanvas() const;
    // The canvas whose sorting decides where this one draws: the nearest one
    // at or above it that overrides sorting, else the root.
    Canvas* sortCanvas() const;
    // A root canvas or a nested one that overrides sorting.
    bool isDrawBatch() const { return isRootCanvas() || overrideSorting_; }

    // Effective values, taken from the root canvas.
    RenderMode effectiveRenderMode() const;
    Camera* effectiveCamera() const;  // null for overlays

    // This batch's items (graphics in draw order), refreshed by the layout
    // phase; empty for a canvas that is not a draw batch.
    const UIDrawList& drawList() const { return drawList_; }
    // Position among all batches in draw order (0 first), -1 when not a batch.
    int batchOrder() const { return batchOrder_; }

    // Enabled canvases on active objects, in enabling order.
    static const std::vector<Canvas*>& allCanvases();
    // Draw batches in draw order, as of the last layout phase.
    static const std::vector<Canvas*>& batchesInDrawOrder();

    // Places a screen-space root canvas's rect transform for the current
    // screen (done by the layout phase; public for tests and immediate use).
    void UpdateRootRect();

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    friend void RegisterUIComponents();
    friend class CanvasUpdate;

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = kDefaultPlaneDistance;
    bool overrideSorting_ = false;
    int sortingLayerID_ = 0;
    std::string fileSortingLayerName_;  // from a file; applied on enable
    int sortingOrder_ = 0;
    float scaleFactor_ = 1.0f;
    float referencePixelsPerUnit_ = kDefaultReferencePixelsPerUnit;

    UIDrawList drawList_;
    int batchOrder_ = -1;
};

}  // namespace Kiva
