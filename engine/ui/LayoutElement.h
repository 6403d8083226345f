#pragma once
// LayoutElement: overrides the sizes a layout group reads for its object.
// A value of -1 leaves that size to the object's content (its layout group,
// text or image). ignoreLayout takes the object out of its parent group's
// layout. Main thread only.
#include "engine/ui/UIBehaviour.h"

namespace Kiva {

class RectTransform;

class LayoutElement : public UIBehaviour {
public:
    bool ignoreLayout() const { return ignoreLayout_; }
    void SetIgnoreLayout(bool on);
    float minWidth() const { return minWidth_; }
    float minHeight() const { return minHeight_; }
    float preferredWidth() const { return preferredWidth_; }
    float preferredHeight() const { return preferredHeight_; }
    float flexibleWidth() const { return flexibleWidth_; }
    float flexibleHeight() const { return flexibleHeight_; }
    void SetMinWidth(float v) { Set(minWidth_, v); }
    void SetMinHeight(float v) { Set(minHeight_, v); }
    void SetPreferredWidth(float v) { Set(preferredWidth_, v); }
    void SetPreferredHeight(float v) { Set(preferredHeight_, v); }
    void SetFlexibleWidth(float v) { Set(flexibleWidth_, v); }
    void SetFlexibleHeight(float v) { Set(flexibleHeight_, v); }

    float minSize(int axis) const { return axis == 0 ? minWidth_ : minHeight_; }
    float preferredSize(int axis) const { return axis == 0 ? preferredWidth_ : preferredHeight_; }
    float flexibleSize(int axis) const { return axis == 0 ? flexibleWidth_ : flexibleHeight_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    friend void RegisterUIComponents();
    void Set(float& field, float v);
    void MarkDirty();
    bool ignoreLayout_ = false;
    float minWidth_ = -1.0f, minHeight_ = -1.0f;
    float preferredWidth_ = -1.0f, preferredHeight_ = -1.0f;
    float flexibleWidth_ = -1.0f, flexibleHeight_ = -1.0f;
};

// The sizes of a rectangle as layout sees them (axis 0 horizontal, 1 vertical):
// a LayoutElement's value when it sets one, else the largest of its layout
// group's totals and its graphics' preferred sizes; min 0, flexible 0 by default.
class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rt, int axis);
    static float GetPreferredSize(const RectTransform* rt, int axis);
    static float GetFlexibleSize(const RectTransform* rt, int axis);
    static bool IsIgnored(const RectTransform* rt);
};

}  // namespace Kiva
