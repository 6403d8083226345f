/*
 * Turns the state of each pointer into UI events. A frame hook ticks the most recently enabled
 * EventSystem, which runs the first enabled input module on its object. That module raycasts every
 * pointer against the enabled raycasters and then works through press, hover, drag, scroll and
 * release, keeping a PointerEventData per pointer id between frames. Handlers run in the middle of
 * this and may destroy objects, so the data holds them by handle and the code reads the handles
 * again after sending events.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Services.h"
#include "engine/input/Input.h"
#include "engine/os/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"

namespace Kiva {
namespace {

// Enabled systems in the order they were enabled; the last one is current.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> s;
    return s;
}

// Every id other than the right and middle mouse ids counts as Left, touches included.
PointerButton ButtonOf(int pointerId) {
    if (pointerId == PointerState::kMouseRight) return PointerButton::Right;
    if (pointerId == PointerState::kMouseMiddle) return PointerButton::Middle;
    return PointerButton::Left;
}

bool IsAncestorOrSelf(const Transform* a, const Transform* t) {
    for (; t; t = t->parent())
        if (t == a) return true;
    return false;
}

}  // namespace

const Camera* PointerEventData::enterEventCamera() const {
    return pointerCurrentRaycast.module ? pointerCurrentRaycast.module->eventCamera() : nullptr;
}

const Camera* PointerEventData::pressEventCamera() const {
    return pointerPressRaycast.module ? pointerPressRaycast.module->eventCamera() : nullptr;
}

EventSystem* EventSystem::current() { return Systems().empty() ? nullptr : Systems().back(); }

BaseInputModule* EventSystem::currentInputModule() const {
    for (const auto& c : GetSceneObject()->components())
        if (auto* m = dynamic_cast<BaseInputModule*>(c.get()); m && m->IsEnabledInHierarchy()) return m;
    return nullptr;
}

void EventSystem::SetSelectedGameObject(SceneObject* go) { selected_ = go; }

// Each raycaster appends its hits to `out`, so the list is cleared once here and sorted only when
// all have added theirs. The front element is then the hit that the pointer acts on.
void EventSystem::RaycastAllAt(Vector2 screenPoint, std::vector<RaycastResult>& out) {
    out.clear();
    for (GraphicRaycaster* r : GraphicRaycaster::allEnabled()) r->Raycast(screenPoint, out);
    std::sort(out.begin(), out.end(), RaycastNearerFirst);
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& out) const {
    RaycastAllAt(data.position, out);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto* m = dynamic_cast<PointerInputModule*>(currentInputModule());
    return m && m->IsPointerOverGameObject(pointerId);
}

void EventSystem::Tick() {
    if (!IsEnabledInHierarchy()) return;
    if (BaseInputModule* m = currentInputModule()) m->Process();
}

// The UI events frame hook: it sleeps while no event system is enabled, and
// OnEnable wakes it.
void EventSystem::TickCurrent() {
    if (EventSystem* s = current())
        s->Tick();
    else
        Services::SleepFrameHook(FramePhase::PreUpdate, &EventSystem::TickCurrent);
}

void EventSystem::OnEnable() {
    UIBehaviour::OnEnable();
    auto& s = Systems();
    // Removing first avoids a duplicate entry and moves a system that is enabled again to the end,
    // which makes it current.
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.push_back(this);
    Services::WakeFrameHook(FramePhase::PreUpdate, &EventSystem::TickCurrent);
}

void EventSystem::OnDisable() {
    UIBehaviour::OnDisable();
    auto& s = Systems();
    // If this was the current system, the one enabled before it takes over.
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

EventSystem* BaseInputModule::eventSystem() const { return GetSceneObject()->GetComponent<EventSystem>(); }

// ---------------------------------------------------------------------------
// PointerInputModule

PointerEventData* PointerInputModule::GetPointerData(int pointerId, bool create) {
    // The returned pointer is good only until an entry is added to or erased from pointers_.
    for (auto& p : pointers_)
        if (p.pointerId == pointerId) return &p;
    if (!create) return nullptr;
    pointers_.emplace_back();
    pointers_.back().pointerId = pointerId;
    pointers_.back().button = ButtonOf(pointerId);
    return &pointers_.back();
}

SceneObject* PointerInputModule::GetObjectUnderPointer(int pointerId) const {
    for (const auto& p : pointers_)
        if (p.pointerId == pointerId) return p.pointerCurrentRaycast.gameObject;
    return nullptr;
}

bool PointerInputModule::IsPointerOverGameObject(int pointerId) const {
    // Reads the hovered object, which changes only when enter and exit are handled, and not the
    // latest raycast hit as GetObjectUnderPointer does.
    for (const auto& p : pointers_)
        if (p.pointerId == pointerId) return p.pointerEnter != nullptr;
    return false;
}

// Handles each pointer in a fixed order: raycast, press, hover, drag, scroll, release. The later
// steps use the hit stored by the first one.
void PointerInputModule::Process() {
    const std::vector<PointerState>& states = Input::pointers();
    for (const PointerState& s : states) {
        // The data may move when another pointer's data is added: look it up by id each time.
        PointerEventData* d = GetPointerData(s.id, true);
        d->position = s.position;
        d->delta = s.delta;
        d->scrollDelta = s.scrollDelta;
        d->button = ButtonOf(s.id);
        d->used = false;
        EventSystem::RaycastAllAt(d->position, hits_);
        if (!hits_.empty()) d->pointerCurrentRaycast = hits_.front();
        else d->pointerCurrentRaycast.Clear();
        const bool touch = s.id >= 0;
        if (s.pressedThisFrame) ProcessPress(*GetPointerData(s.id, false));
        // A touch that ends this frame skips the hover update, because its release sends the exits
        // anyway.
        if (!s.releasedThisFrame || !touch) ProcessMove(*GetPointerData(s.id, false));
        // The release frame still counts as dragging, so the last movement is delivered before
        // EndDrag.
        if (s.held || s.releasedThisFrame) ProcessDrag(*GetPointerData(s.id, false));
        if (PointerEventData* p = GetPointerData(s.id, false); p && p->IsScrolling()) {
            SceneObject* over = p->pointerCurrentRaycast.gameObject;
            ExecuteEvents::ExecuteHierarchy(over, *p, EventKind::Scroll);
        }
        // Must come last, since releasing a touch erases its data.
        if (s.releasedThisFrame) ProcessRelease(*GetPointerData(s.id, false), touch);
    }
    // Touches that vanished without a release (the source lost them).
    for (std::size_t i = 0; i < pointers_.size();) {
        const int id = pointers_[i].pointerId;
        const bool known = std::any_of(states.begin(), states.end(), [id](const PointerState& s) { return s.id == id; });
        // Only touches, whose ids are 0 and up, are dropped. Going through ProcessRelease means
        // that the pressed object still gets PointerUp and a running drag gets EndDrag.
        if (!known && id >= 0) {
            ProcessRelease(pointers_[i], true);
            continue;  // ProcessRelease erased it
        }
        ++i;
    }
}

void PointerInputModule::ProcessPress(PointerEventData& data) {
    SceneObject* over = data.pointerCurrentRaycast.gameObject;
    data.eligibleForClick = true;
    // Clears the movement, so the jump to the press point does not count as dragging.
    data.delta = Vector2(0.0f);
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // A touch has no hover before it lands, so the enter events are sent here, ahead of
    // PointerDown.
    if (data.pointerEnter.Get() != over) HandlePointerExitAndEnter(data, over);

    SceneObject* pressed = ExecuteEvents::ExecuteHierarchy(over, data, EventKind::PointerDown);
    // With no down handler, the nearest click handler takes the press, so an object that handles
    // only clicks can still match at the release.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler(over, EventKind::PointerClick);
    const float now = Time::unscaledTime();
    // Compared before lastPress and clickTime are overwritten below. Quick presses on the same
    // object count 1, 2, 3; a press on another object, or one that comes too late, starts again at
    // 1.
    if (pressed && pressed == data.lastPress.Get() && now - data.clickTime < kDoubleClickTime) ++data.clickCount;
    else data.clickCount = 1;
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = over;
    data.lastPress = pressed;

    // The drag handler is looked up separately from the pressed object, so a press on a button
    // inside a draggable panel can still drag the panel.
    data.pointerDrag = ExecuteEvents::GetEventHandler(over, EventKind::Drag);
    if (SceneObject* drag = data.pointerDrag.Get()) ExecuteEvents::Execute(drag, data, EventKind::InitializePotentialDrag);
}

void PointerInputModule::ProcessRelease(PointerEventData& data, bool forget) {
    SceneObject* over = data.pointerCurrentRaycast.gameObject;
    if (SceneObject* pressed = data.pointerPress.Get()) ExecuteEvents::Execute(pressed, data, EventKind::PointerUp);
    SceneObject* clickHandler = ExecuteEvents::GetEventHandler(over, EventKind::PointerClick);
    // Read again because the PointerUp handler may have destroyed the object.
    SceneObject* pressed = data.pointerPress.Get();
    // A click needs the press and the release to lead to the same handler. Drop is sent only when
    // there was no click and a drag was under way.
    if (pressed && pressed == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute(pressed, data, EventKind::PointerClick);
    } else if (data.pointerDrag != nullptr && data.dragging) {
        ExecuteEvents::ExecuteHierarchy(over, data, EventKind::Drop);
    }
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    // EndDrag follows Drop, so the drop target is told while the drag is still marked as running.
    if (SceneObject* drag = data.pointerDrag.Get(); drag && data.dragging) ExecuteEvents::Execute(drag, data, EventKind::EndDrag);
    data.dragging = false;
    data.pointerDrag = nullptr;

    if (forget) {
        HandlePointerExitAndEnter(data, nullptr);
        // `data` is itself an element of pointers_, and remove_if moves elements about, so the id
        // is copied first. `data` must not be used after the erase.
        const int id = data.pointerId;
        pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(), [id](const PointerEventData& p) { return p.pointerId == id; }),
                        pointers_.end());
    } else if (over != data.pointerEnter.Get()) {
        // Exits the whole hover chain and then enters the new one from scratch, so ancestors
        // shared by both get an exit and an enter as well.
        HandlePointerExitAndEnter(data, nullptr);
        HandlePointerExitAndEnter(data, over);
    }
}

void PointerInputModule::ProcessMove(PointerEventData& data) {
    SceneObject* over = data.pointerCurrentRaycast.gameObject;
    if (over != data.pointerEnter.Get()) HandlePointerExitAndEnter(data, over);
}

void PointerInputModule::ProcessDrag(PointerEventData& data) {
    SceneObject* drag = data.pointerDrag.Get();
    if (!drag) return;
    EventSystem* system = eventSystem();
    const float threshold = static_cast<float>(system ? system->pixelDragThreshold() : EventSystem::kDefaultDragThreshold);
    if (!data.dragging) {
        const Vector2 d = data.position - data.pressPosition;
        // Compares squared lengths to avoid a square root. With a threshold of 10, an offset of
        // (6, 8) gives 36 + 64 = 100, which reaches 100 and starts the drag.
        if (!data.useDragThreshold || d.x * d.x + d.y * d.y >= threshold * threshold) {
            ExecuteEvents::Execute(drag, data, EventKind::BeginDrag);
            data.dragging = true;
        }
    }
    // Not an `else`, so the frame that sends BeginDrag can send the first Drag too.
    if (data.dragging && data.IsPointerMoving()) {
        // A drag takes the press away from a pressed object that is not dragged.
        if (SceneObject* pressed = data.pointerPress.Get(); pressed && pressed != drag) {
            ExecuteEvents::Execute(pressed, data, EventKind::PointerUp);
            // Without eligibility, letting go over the old object later cannot count as a click.
            data.eligibleForClick = false;
            data.pointerPress = nullptr;
            data.rawPointerPress = nullptr;
        }
        // Read again, since the handlers called above may have destroyed the dragged object.
        if (SceneObject* d = data.pointerDrag.Get()) ExecuteEvents::Execute(d, data, EventKind::Drag);
    }
}

// Moves the hover from the old object to newEnter, sending events only to the parts of the two
// ancestor chains that differ. Going from C to D, both children of B, sends an exit to C and an
// enter to D, while B and everything above it hear nothing. A null newEnter exits everything.
void PointerInputModule::HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnter) {
    // pointerEnter also reads null when the hovered object was destroyed; its surviving ancestors
    // are still in `hovered` and get their exit here.
    if (!newEnter || data.pointerEnter == nullptr) {
        // Exit everything hovered (copy: handlers may change the list).
        std::vector<Ref<SceneObject>> hovered = data.hovered;
        for (auto& h : hovered)
            if (SceneObject* o = h.Get()) ExecuteEvents::Execute(o, data, EventKind::PointerExit);
        data.hovered.clear();
        if (!newEnter) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    if (data.pointerEnter.Get() == newEnter) return;

    // The nearest common ancestor keeps its hover.
    Transform* common = nullptr;
    // Climbs from the old object to the first transform that also contains the new one. With no
    // shared ancestor `common` stays null, and the loops below run up to the root.
    if (SceneObject* old = data.pointerEnter.Get())
        for (Transform* t = old->GetTransform(); t; t = t->parent())
            if (IsAncestorOrSelf(t, newEnter->GetTransform())) {
                common = t;
                break;
            }
    if (SceneObject* old = data.pointerEnter.Get()) {
        for (Transform* t = old->GetTransform(); t && t != common; t = t->parent()) {
            ExecuteEvents::Execute(t->GetSceneObject(), data, EventKind::PointerExit);
            SceneObject* o = t->GetSceneObject();
            // Entries whose object has been destroyed are dropped along the way.
            data.hovered.erase(std::remove_if(data.hovered.begin(), data.hovered.end(),
                                              [o](const Ref<SceneObject>& r) { return r.Get() == o || r == nullptr; }),
                               data.hovered.end());
        }
    }
    data.pointerEnter = newEnter;
    // Enters run from the new object upwards, so a child hears of the pointer before its parent.
    for (Transform* t = newEnter->GetTransform(); t && t != common; t = t->parent()) {
        ExecuteEvents::Execute(t->GetSceneObject(), data, EventKind::PointerEnter);
        data.hovered.emplace_back(t->GetSceneObject());
    }
}

void PointerInputModule::OnDisable() {
    BaseInputModule::OnDisable();
    // The exits must go out before the data is cleared, because `hovered` is the only record of
    // which objects are owed one.
    for (auto& p : pointers_) HandlePointerExitAndEnter(p, nullptr);
    pointers_.clear();
}

}  // namespace Kiva
