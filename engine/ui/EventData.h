#pragma once
// PointerEventData: what the event system knows of one pointer, handed to
// every pointer handler.
//
// Objects are held by handle: a handler may destroy what the data names, and
// the data then reads null there. Positions are screen pixels, bottom-left
// origin. Main thread only.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RaycastResult.h"

namespace Kiva {

class Camera;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData {
    int pointerId = -1;                // -1/-2/-3 mouse buttons, 0.. touches
    PointerButton button = PointerButton::Left;
    Vector2 position{0.0f};
    Vector2 delta{0.0f};
    Vector2 pressPosition{0.0f};
    Vector2 scrollDelta{0.0f};
    int clickCount = 0;
    float clickTime = 0.0f;            // real time of the last press
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;      // a handler of InitializePotentialDrag may turn it off
    bool used = false;                 // set by Use(); handlers may test it

    Ref<SceneObject> pointerEnter;     // the object the pointer is over (handler or not)
    Ref<SceneObject> pointerPress;     // the object that took the press (down or click handler)
    Ref<SceneObject> rawPointerPress;  // the object hit at the press
    Ref<SceneObject> lastPress;
    Ref<SceneObject> pointerDrag;      // the object that handles dragging
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<SceneObject>> hovered;  // objects that got an enter and no exit yet

    void Use() { used = true; }
    bool IsPointerMoving() const { return delta.x * delta.x + delta.y * delta.y > 0.0f; }
    bool IsScrolling() const { return scrollDelta.x * scrollDelta.x + scrollDelta.y * scrollDelta.y > 0.0f; }
    // The camera of the raycast that found the entered / pressed object (null: overlay).
    const Camera* enterEventCamera() const;
    const Camera* pressEventCamera() const;
};

}  // namespace Kiva
