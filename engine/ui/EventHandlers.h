/*
 * Names the pointer and navigation events and gives each kind an interface with a single method. A
 * component takes part by inheriting the interfaces it wants; PointerInputModule picks an
 * EventKind and ExecuteEvents delivers it to the object. The event data is passed by non-const
 * reference, so a handler can answer through it, for example by calling Use().
 */
#pragma once
// Pointer and navigation handler mix-ins. A component that inherits one
// receives that event when the event system sends it to its object (only
// while the component is enabled and its object active).
#include "engine/ui/EventData.h"

namespace Kiva {

enum class EventKind {
    PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick,
    InitializePotentialDrag, BeginDrag, Drag, EndDrag, Drop, Scroll, Submit, Cancel,
};

struct PointerEnterHandler { virtual ~PointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData& e) = 0; };
struct PointerExitHandler { virtual ~PointerExitHandler() = default; virtual void OnPointerExit(PointerEventData& e) = 0; };
struct PointerDownHandler { virtual ~PointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
struct PointerUpHandler { virtual ~PointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
struct PointerClickHandler { virtual ~PointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
// Sent at the press, before any movement, so a handler can clear useDragThreshold in time for the
// drag test.
struct InitializePotentialDragHandler { virtual ~InitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData& e) = 0; };
struct BeginDragHandler { virtual ~BeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
// The press looks for this handler to choose the dragged object; BeginDrag and EndDrag are then
// sent to that same object.
struct DragHandler { virtual ~DragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
struct EndDragHandler { virtual ~EndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };
// Goes to what lies under the pointer at the release, not to the dragged object.
struct DropHandler { virtual ~DropHandler() = default; virtual void OnDrop(PointerEventData& e) = 0; };
struct ScrollHandler { virtual ~ScrollHandler() = default; virtual void OnScroll(PointerEventData& e) = 0; };
struct SubmitHandler { virtual ~SubmitHandler() = default; virtual void OnSubmit(PointerEventData& e) = 0; };
struct CancelHandler { virtual ~CancelHandler() = default; virtual void OnCancel(PointerEventData& e) = 0; };

}  // namespace Kiva
