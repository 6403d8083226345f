#pragma once
// TrailRenderer: a trail left behind a moving object. After the frame's
// motion (LateUpdate) it drops a point at the object's world position when
// it has moved `minVertexDistance` since the last one, and retires points
// older than `time` seconds (scaled time). Disabled or not emitting, it
// adds no points; Clear drops them all (pooled effects clear on reuse).
// With `autodestruct`, a trail whose points are all gone after having had
// some destroys its object.
//
// Drawing: CollectPoints gives the polyline from the oldest point to the
// head at the object, each point with its width and colour: the start
// values at the head, the end values at the tail.
// Main thread only.
#include <vector>

#include "engine/render/Renderer.h"

namespace Kiva {

// A point of a trail or line as the renderer draws it.
struct LinePoint {
    Vector3 position{0.0f};  // world
    float width = 1.0f;
    Color color = Color::White();
};

class TrailRenderer : public Renderer {
public:
    static constexpr float kDefaultTime = 5.0f;  // seconds a point lives

    float time() const { return time_; }
    void SetTime(float seconds) { time_ = seconds < 0.0f ? 0.0f : seconds; }
    float startWidth() const { return startWidth_; }
    void SetStartWidth(float w) { startWidth_ = w; }
    float endWidth() const { return endWidth_; }
    void SetEndWidth(float w) { endWidth_ = w; }
    float minVertexDistance() const { return minVertexDistance_; }
    void SetMinVertexDistance(float d) { minVertexDistance_ = d; }
    bool emitting() const { return emitting_; }
    void SetEmitting(bool on) { emitting_ = on; }
    bool autodestruct() const { return autodestruct_; }
    void SetAutodestruct(bool on) { autodestruct_ = on; }
    Color startColor() const { return startColor_; }
    void SetStartColor(Color c) { startColor_ = c; }
    Color endColor() const { return endColor_; }
    void SetEndColor(Color c) { endColor_ = c; }

    // Drops the trail's points (counted, so a backend can notice).
    void Clear();
    int clearCount() const { return clearCount_; }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;
    // The polyline to draw; empty when there is nothing to draw.
    void CollectPoints(std::vector<LinePoint>& out) const;

    void LateUpdate() override;

private:
    friend void RegisterRenderComponents();
    struct Point {
        Vector3 position;
        float born;  // scaled time
    };
    float time_ = kDefaultTime;
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
    float minVertexDistance_ = 0.1f;
    bool emitting_ = true;
    bool autodestruct_ = false;
    Color startColor_ = Color::White();
    Color endColor_ = Color::White();
    int clearCount_ = 0;
    bool hadPoints_ = false;
    std::vector<Point> points_;  // oldest first
};

}  // namespace Kiva
