#pragma once
// EventSystem: turns pointer input into UI events. One is current: the most
// recently enabled one. Each frame, at the pre-update phase, the current
// system runs its current input module (the first enabled BaseInputModule on
// its object), which reads the input source and sends the events.
//
// RaycastAll asks every enabled graphic raycaster and sorts the hits nearest
// first. Main thread only.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/UIBehaviour.h"

namespace Kiva {

class BaseInputModule;

class EventSystem : public UIBehaviour {
public:
    static constexpr int kDefaultDragThreshold = 10;  // pixels

    static EventSystem* current();

    BaseInputModule* currentInputModule() const;
    int pixelDragThreshold() const { return dragThreshold_; }
    void SetPixelDragThreshold(int pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }

    SceneObject* currentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(SceneObject* go);

    // Every hit at `data.position`, nearest first (cleared first).
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& out) const;
    static void RaycastAllAt(Vector2 screenPoint, std::vector<RaycastResult>& out);

    // Whether any pointer is over a UI object (the current module's view).
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // Runs the current module once (the pre-update hook; tests may call it).
    void Tick();
    static void TickCurrent();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend void RegisterUIComponents();
    int dragThreshold_ = kDefaultDragThreshold;
    Ref<SceneObject> selected_;
};

// The base of input modules: a behaviour next to the event system that
// produces its events.
class BaseInputModule : public UIBehaviour {
public:
    virtual void Process() = 0;
    EventSystem* eventSystem() const;
};

// PointerInputModule: pointer events from the engine's input source (mouse
// pointers and touches), with press/click/drag/enter/exit semantics:
//
//   down   to the first object up from the hit with a down handler
//   up     to the pressed object when the pointer goes up
//   click  to the pressed object when it goes up over the same click handler
//          and no drag took the press away
//   enter/exit as the pointer moves between objects (every ancestor up to the
//          common one)
//   drag   begins past the drag threshold (to the first drag handler up from
//          the press); once a drag begins, a pressed object that is not the
//          dragged one gets its up and loses its click
//   scroll to the first scroll handler up from the hit
//
// Subclasses may override Process and read the pointer data.
class PointerInputModule : public BaseInputModule {
public:
    static constexpr float kDoubleClickTime = 0.3f;  // seconds of real time between presses

    void Process() override;

    // The data of a pointer, or null (created when `create`).
    PointerEventData* GetPointerData(int pointerId, bool create);
    const std::vector<PointerEventData>& pointerData() const { return pointers_; }
    // The object under a pointer as of its last event data (null: none).
    SceneObject* GetObjectUnderPointer(int pointerId) const;
    bool IsPointerOverGameObject(int pointerId) const;

    void OnDisable() override;

protected:
    void ProcessPress(PointerEventData& data);
    void ProcessRelease(PointerEventData& data, bool forget);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnter);

private:
    std::vector<PointerEventData> pointers_;
    std::vector<RaycastResult> hits_;  // reused raycast buffer
};

}  // namespace Kiva
