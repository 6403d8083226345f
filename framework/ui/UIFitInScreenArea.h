#pragma once
// Screen fitting: components that keep their UI rectangle inside the screen
// (UIFitInScreenArea) or the device's safe area (UIFitInSafeArea), edge by
// edge, and the canvas-scaler switch for tall screens (UIResolutionAdapter).
//
// A fit runs in the frame after the fitter is enabled or asked to
// (FitRectXFInScreenArea(false)), or every frame with fitOnTick; afterwards
// onUpdateFit is raised with the fitter. Each fit starts from the
// rectangle's current values. Fitting one edge moves the rectangle (keeping
// its size) unless the opposite edge was already fitted in the same pass, in
// which case only this edge moves.
//
// Main thread only.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/ScriptBehaviour.h"
#include "framework/base/KivaEvents.h"
#include "framework/ui/RectXFBehaviour.h"

namespace Zu::Vantor::Quib {

class UIFitInScreenArea : public RectXFBehaviour {
public:
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    struct FitOption {
        Edge edge = Edge::Left;
        // Move the edge only when it lies outside the area.
        bool ifExceed = false;
    };

    static void RegisterComponent();

    KivaEvent_KivaObject& onUpdateFit();
    bool fitOnTick() const { return m_FitOnTick; }
    void SetFitOnTick(bool value) { m_FitOnTick = value; }

    // The screen in pixels; false (all zero) without a window root.
    virtual bool TryGetScreenArea(Kiva::Rect& screenArea);
    void RevertRectXFtoOrigin();
    // true: fit now, without onUpdateFit; false: on the next frame.
    void FitRectXFInScreenArea(bool rightNow);

    std::vector<FitOption> m_FitOptions;

    // Lifecycle hooks (public so the engine sees them).
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void DoFitInScreenArea();
    bool HasFit(Edge e) const;

    std::unique_ptr<KivaEvent_KivaObject> _onUpdateFit;
    bool m_FitOnTick = false;
    std::vector<Edge> _hasFitEdges;
    RectXFGeometry _originRectXfGeometry;
    bool _fitDirty = true;
};

class UIFitInSafeArea : public UIFitInScreenArea {
public:
    static void RegisterComponent();
    // The window root's safe area; false (all zero) without a root.
    bool TryGetScreenArea(Kiva::Rect& screenArea) override;
};

class UIResolutionAdapter : public Kiva::ScriptBehaviour {
public:
    static void RegisterComponent();
    // height / width at and above which the scaler follows the width.
    static constexpr float kTallAspect = 1.7777778f;  // 16:9

    int device_width = 0;
    int device_height = 0;

    void Start() override;
};

}  // namespace Zu::Vantor::Quib
