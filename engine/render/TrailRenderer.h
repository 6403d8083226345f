#pragma once
// TrailRenderer: a trail left behind a moving object. The data model keeps
// its settings and whether it emits; the points themselves belong to the
// drawing backend, which Clear asks to drop.
// Main thread only.
#include "engine/render/Renderer.h"

namespace Kiva {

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

    // Drops the trail's points; counted so a backend can notice.
    void Clear() { ++clearCount_; }
    int clearCount() const { return clearCount_; }

private:
    friend void RegisterRenderComponents();
    float time_ = kDefaultTime;
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
    float minVertexDistance_ = 0.1f;
    bool emitting_ = true;
    bool autodestruct_ = false;
    Color startColor_ = Color::White();
    Color endColor_ = Color::White();
    int clearCount_ = 0;
};

}  // namespace Kiva
