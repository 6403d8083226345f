#pragma once
// ScrollRect: drags its content rectangle inside a viewport.
//
// Movement types (file values): Unrestricted (0); Elastic (1): the content
// may be pulled past its edges and springs back over `elasticity` seconds;
// Clamped (2): it stops at the edges. With inertia the content keeps moving
// after a drag and slows by decelerationRate per second (the fraction of
// the speed left after one second). Time is real time.
//
// Normalised position: 0 shows the content's left / bottom edge, 1 its
// right / top edge. onValueChanged reports it whenever the content moved.
//
// Dragging starts past the event system's drag threshold; a child button
// pressed when the drag starts gets its pointer-up and no click.
// The content moves in LateUpdate. Main thread only.
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace Kiva {

class RectTransform;

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public UIBehaviour,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
public:
    RectTransform* content() const;
    void SetContent(RectTransform* rt);
    // The viewport; its own rectangle when unset.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* rt);
    bool horizontal() const { return horizontal_; }
    void SetHorizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void SetVertical(bool on) { vertical_ = on; }
    MovementType movementType() const { return movementType_; }
    void SetMovementType(MovementType m) { movementType_ = m; }
    float elasticity() const { return elasticity_; }
    void SetElasticity(float s) { elasticity_ = s; }
    bool inertia() const { return inertia_; }
    void SetInertia(bool on) { inertia_ = on; }
    float decelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float r) { decelerationRate_ = r; }
    float scrollSensitivity() const { return scrollSensitivity_; }
    void SetScrollSensitivity(float s) { scrollSensitivity_ = s; }

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vector2(0.0f); }
    bool isDragging() const { return dragging_; }

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);

    // The content's and viewport's rectangles in viewport space (as of now).
    Rect contentBounds() const;
    Rect viewBounds() const;

    Event<Vector2>& onValueChanged() { return onValueChanged_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Moves the content's anchored position (and reports a change).
    void SetContentAnchoredPosition(Vector2 p);

private:
    friend void RegisterUIComponents();
    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetNormalized(float value, int axis);
    float NormalizedOf(int axis) const;

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 1.0f;

    Vector2 velocity_{0.0f};
    bool dragging_ = false;
    Vector2 pointerStartLocal_{0.0f};
    Vector2 contentStartPosition_{0.0f};
    Rect contentBounds_;
    Rect viewBounds_;
    Vector2 prevPosition_{0.0f};
    Rect prevContentBounds_;
    Rect prevViewBounds_;
    bool hasPrev_ = false;
    Event<Vector2> onValueChanged_;
};

}  // namespace Kiva
