#pragma once
// LineRenderer: a polyline through set positions (world space, or the
// object's space when useWorldSpace is off), with a width and a colour that
// run from start to end along the points. Its texture scrolls by the main
// texture offset of its material (Material::SetMainTextureOffset).
//
// Drawing: CollectPoints gives the world points with their widths and
// colours; with `loop` the last point joins the first.
// Main thread only.
#include <vector>

#include "engine/render/TrailRenderer.h"

namespace Kiva {

class LineRenderer : public Renderer {
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with zero points or drops the tail.
    void SetPositionCount(int n);
    Vector3 GetPosition(int index) const;
    // An index outside the points is refused with an error.
    void SetPosition(int index, Vector3 p);
    void SetPositions(std::vector<Vector3> points) { positions_ = std::move(points); }
    const std::vector<Vector3>& positions() const { return positions_; }

    bool useWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool on) { useWorldSpace_ = on; }
    bool loop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }
    float startWidth() const { return startWidth_; }
    void SetStartWidth(float w) { startWidth_ = w; }
    float endWidth() const { return endWidth_; }
    void SetEndWidth(float w) { endWidth_ = w; }
    void SetWidth(float w) { startWidth_ = endWidth_ = w; }
    Color startColor() const { return startColor_; }
    void SetStartColor(Color c) { startColor_ = c; }
    Color endColor() const { return endColor_; }
    void SetEndColor(Color c) { endColor_ = c; }
    void SetColor(Color c) { startColor_ = endColor_ = c; }

    void CollectPoints(std::vector<LinePoint>& out) const;
    Bounds localBounds() const override;

private:
    friend void RegisterRenderComponents();
    std::vector<Vector3> positions_;
    bool useWorldSpace_ = true;
    bool loop_ = false;
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
    Color startColor_ = Color::White();
    Color endColor_ = Color::White();
};

}  // namespace Kiva
