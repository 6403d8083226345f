#pragma once
// ExecuteEvents: sends one pointer event to the handlers of an object.
//
//   Execute(go, data, kind)            every enabled handler of `kind` on `go`;
//                                      true when there was one
//   ExecuteHierarchy(root, data, kind) the first object from `root` up the
//                                      hierarchy with a handler gets it; that
//                                      object is returned (null: none)
//   GetEventHandler(root, kind)        that object, without sending
//
// An exception escaping a handler is logged and the other handlers still run.
// Main thread only.
#include "engine/ui/EventHandlers.h"

namespace Kiva {

class SceneObject;

class ExecuteEvents {
public:
    static bool Execute(SceneObject* target, PointerEventData& data, EventKind kind);
    static SceneObject* ExecuteHierarchy(SceneObject* root, PointerEventData& data, EventKind kind);
    static SceneObject* GetEventHandler(SceneObject* root, EventKind kind);
    static bool CanHandleEvent(const SceneObject* target, EventKind kind);
};

}  // namespace Kiva
