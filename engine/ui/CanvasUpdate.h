#pragma once
// CanvasUpdate: the UI toolkit's work in the layout phase of each frame
// (FramePhase::Layout, after LateUpdate and before rendering):
//
//   1. canvas scalers and screen-space root canvases follow the screen
//   2. layout rebuilds marked since the last pass (LayoutRebuilder)
//   3. dirty graphics rebuild their meshes and text lines
//   4. rectangular masks clip (RectMask2D::PerformClipping)
//   5. draw lists and raycast lists refresh when anything changed
//
// Nothing is recomputed on a frame when nothing is dirty and no transform
// moved. Main thread only.
#include <cstdint>

namespace Kiva {

class Graphic;

class CanvasUpdate {
public:
    // The layout-phase work above (the UI service's frame hook).
    static void Run();
    // Something that the draw lists depend on changed (the UI components call it).
    static void MarkDrawListsDirty();
    // A graphic's colour or tint changed: its draw item is updated in place
    // (a full refresh when it has none yet).
    static void RefreshItemColor(Graphic* g);
    // Queues `g` for a rebuild in the next pass.
    static void QueueGraphicRebuild(Graphic* g);
    static void DequeueGraphic(Graphic* g);
    // Refreshes the draw lists now when anything changed (raycasts call it
    // so that objects made this frame can be hit).
    static void EnsureDrawLists();
    // Every text label measures again (a new TextMeasurer was installed).
    static void MarkTextMeasurerChanged();
    // Forgets every list and queue (the UI service's shutdown).
    static void Reset();
    // Frames in which the draw lists were rebuilt, for tests and benchmarks.
    static std::uint64_t drawListRebuildCount();

private:
    class Builder;
};

}  // namespace Kiva
