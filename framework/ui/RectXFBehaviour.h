#pragma once
// RectXFBehaviour: the base of components that move their own UI rectangle
// (screen fitters, followers). It finds the rectangle, the nearest rectangle
// above it and the camera that renders its canvas.
//
// RectXFGeometry: a plain record of a rectangle's layout values (pivot,
// anchors, offsets) that can be captured and applied again.
//
// Main thread only.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/ScriptBehaviour.h"

namespace Zu::Vantor::Quib {

class RectXFBehaviour : public Kiva::ScriptBehaviour {
public:
    // This object's rectangle; looked up again while missing.
    Kiva::RectTransform* rectXF();
    // The nearest rectangle above this object, or null.
    Kiva::RectTransform* parentRectXF();
    // The cached camera while it still sees this object's layer; else the
    // world camera of the root canvas above (unchanged when no canvas is found).
    Kiva::Camera* uiCamera();

private:
    Kiva::Ref<Kiva::RectTransform> _rectXF;
    Kiva::Ref<Kiva::Camera> _uiCamera;
};

struct RectXFGeometry {
    static constexpr int kValueCount = 10;
    // pivot xy, anchor-min xy, anchor-max xy, offset-min xy, offset-max xy.
    std::vector<float> values;

    bool isValid() const { return values.size() >= kValueCount; }
    // Zero when the array is too short; writes are then ignored.
    Kiva::Vector2 GetVector2(int startIndex) const;
    void SetVector2(int startIndex, Kiva::Vector2 v);

    Kiva::Vector2 pivot() const { return GetVector2(0); }
    void SetPivot(Kiva::Vector2 v) { SetVector2(0, v); }
    Kiva::Vector2 anchorMin() const { return GetVector2(2); }
    void SetAnchorMin(Kiva::Vector2 v) { SetVector2(2, v); }
    Kiva::Vector2 anchorMax() const { return GetVector2(4); }
    void SetAnchorMax(Kiva::Vector2 v) { SetVector2(4, v); }
    Kiva::Vector2 offsetMin() const { return GetVector2(6); }
    void SetOffsetMin(Kiva::Vector2 v) { SetVector2(6, v); }
    Kiva::Vector2 offsetMax() const { return GetVector2(8); }
    void SetOffsetMax(Kiva::Vector2 v) { SetVector2(8, v); }

    void CopyFromRectTransform(const Kiva::RectTransform* rectXF);
    // Only with exactly 10 values.
    void ApplyToRectTransform(Kiva::RectTransform* rectXF) const;
};

}  // namespace Zu::Vantor::Quib
