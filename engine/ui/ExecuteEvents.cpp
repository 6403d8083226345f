/*
 * Delivers one pointer event to the components of a scene object, or to the nearest object up its
 * hierarchy that handles it. A component takes part by deriving from a handler interface, which is
 * discovered with dynamic_cast. The hierarchy route first picks a target with GetEventHandler and
 * then runs Execute on it; both judge components by the same two tests, Live and Handles, so they
 * agree on who can receive an event. Nothing is kept between calls.
 */
#include "engine/ui/ExecuteEvents.h"

#include <exception>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Kiva {
namespace {

// A Behaviour has an enabled state of its own to respect; for other components only the object's
// active state decides.
bool Live(const Component* c) {
    if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->IsEnabledInHierarchy();
    return c->GetSceneObject()->IsActiveInHierarchy();
}

// Sends `kind` to `c` when it handles it; true when it does.
bool Send(Component* c, PointerEventData& d, EventKind kind) {
    switch (kind) {
        case EventKind::PointerEnter: if (auto* h = dynamic_cast<PointerEnterHandler*>(c)) { h->OnPointerEnter(d); return true; } break;
        case EventKind::PointerExit: if (auto* h = dynamic_cast<PointerExitHandler*>(c)) { h->OnPointerExit(d); return true; } break;
        case EventKind::PointerDown: if (auto* h = dynamic_cast<PointerDownHandler*>(c)) { h->OnPointerDown(d); return true; } break;
        case EventKind::PointerUp: if (auto* h = dynamic_cast<PointerUpHandler*>(c)) { h->OnPointerUp(d); return true; } break;
        case EventKind::PointerClick: if (auto* h = dynamic_cast<PointerClickHandler*>(c)) { h->OnPointerClick(d); return true; } break;
        case EventKind::InitializePotentialDrag: if (auto* h = dynamic_cast<InitializePotentialDragHandler*>(c)) { h->OnInitializePotentialDrag(d); return true; } break;
        case EventKind::BeginDrag: if (auto* h = dynamic_cast<BeginDragHandler*>(c)) { h->OnBeginDrag(d); return true; } break;
        case EventKind::Drag: if (auto* h = dynamic_cast<DragHandler*>(c)) { h->OnDrag(d); return true; } break;
        case EventKind::EndDrag: if (auto* h = dynamic_cast<EndDragHandler*>(c)) { h->OnEndDrag(d); return true; } break;
        case EventKind::Drop: if (auto* h = dynamic_cast<DropHandler*>(c)) { h->OnDrop(d); return true; } break;
        case EventKind::Scroll: if (auto* h = dynamic_cast<ScrollHandler*>(c)) { h->OnScroll(d); return true; } break;
        case EventKind::Submit: if (auto* h = dynamic_cast<SubmitHandler*>(c)) { h->OnSubmit(d); return true; } break;
        case EventKind::Cancel: if (auto* h = dynamic_cast<CancelHandler*>(c)) { h->OnCancel(d); return true; } break;
    }
    return false;
}

// Must cover the same kinds as Send. Execute collects its handlers through this test, so a kind
// known only to Send would never be delivered, and one known only here would be reported as
// handled without a call.
bool Handles(const Component* c, EventKind kind) {
    auto* m = const_cast<Component*>(c);
    switch (kind) {
        case EventKind::PointerEnter: return dynamic_cast<PointerEnterHandler*>(m) != nullptr;
        case EventKind::PointerExit: return dynamic_cast<PointerExitHandler*>(m) != nullptr;
        case EventKind::PointerDown: return dynamic_cast<PointerDownHandler*>(m) != nullptr;
        case EventKind::PointerUp: return dynamic_cast<PointerUpHandler*>(m) != nullptr;
        case EventKind::PointerClick: return dynamic_cast<PointerClickHandler*>(m) != nullptr;
        case EventKind::InitializePotentialDrag: return dynamic_cast<InitializePotentialDragHandler*>(m) != nullptr;
        case EventKind::BeginDrag: return dynamic_cast<BeginDragHandler*>(m) != nullptr;
        case EventKind::Drag: return dynamic_cast<DragHandler*>(m) != nullptr;
        case EventKind::EndDrag: return dynamic_cast<EndDragHandler*>(m) != nullptr;
        case EventKind::Drop: return dynamic_cast<DropHandler*>(m) != nullptr;
        case EventKind::Scroll: return dynamic_cast<ScrollHandler*>(m) != nullptr;
        case EventKind::Submit: return dynamic_cast<SubmitHandler*>(m) != nullptr;
        case EventKind::Cancel: return dynamic_cast<CancelHandler*>(m) != nullptr;
    }
    return false;
}

}  // namespace

bool ExecuteEvents::CanHandleEvent(const SceneObject* target, EventKind kind) {
    if (!target) return false;
    for (const auto& c : target->components())
        if (Live(c.get()) && Handles(c.get(), kind)) return true;
    return false;
}

bool ExecuteEvents::Execute(SceneObject* target, PointerEventData& data, EventKind kind) {
    if (!target) return false;
    // Handles first: a handler may add or destroy components.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components())
        if (Live(c.get()) && Handles(c.get(), kind)) handlers.emplace_back(c.get());
    // An earlier handler may have destroyed or disabled this one, so each is tested again just
    // before its call. Components added by a handler are not in the list and do not get this
    // event.
    for (auto& h : handlers) {
        Component* c = h.Get();
        if (!c || !Live(c)) continue;
        // The try sits inside the loop so that a throwing handler loses only its own call.
        try {
            Send(c, data, kind);
        } catch (const std::exception& e) {
            Log::Exception(e, c);
        }
    }
    // Counts the handlers found at the start, so the result is true even when one threw or was
    // disabled before its turn.
    return !handlers.empty();
}

// The search includes the root itself. If a label without a click handler sits under a button with
// one, a click on the label resolves to the button. A null root gives null.
SceneObject* ExecuteEvents::GetEventHandler(SceneObject* root, EventKind kind) {
    for (Transform* t = root ? root->GetTransform() : nullptr; t; t = t->parent())
        if (CanHandleEvent(t->GetSceneObject(), kind)) return t->GetSceneObject();
    return nullptr;
}

// The event stops at the first object that handles it; ancestors further up are not told.
SceneObject* ExecuteEvents::ExecuteHierarchy(SceneObject* root, PointerEventData& data, EventKind kind) {
    SceneObject* target = GetEventHandler(root, kind);
    if (target) Execute(target, data, kind);
    return target;
}

}  // namespace Kiva
