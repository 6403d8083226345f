#pragma once
// ScriptBehaviour: the base of game scripts: a behaviour that runs routines.
// Override the lifecycle hooks of Component you need.
//
// The lifecycle of one component. This table is the one description of the
// hook order; engine/README.md and Component.h point here, and the frame
// phases it names are the frame-order table in engine/main/Engine.h.
//
//   call / event                     hooks run
//   -------------------------------  ----------------------------------------
//   AddComponent on active object    Awake, OnEnable (inside the call)
//   AddComponent on inactive object  nothing until the object activates
//   Instantiate (active template)    Awake, OnEnable for the whole copy, inside the call
//   scene load                       every Awake/OnEnable, then (next start pass) Starts
//   next start pass                  Start (once; only while active and enabled)
//   every frame                      FixedUpdate*, Update, LateUpdate
//   deactivate / disable             OnDisable (routines stop on deactivation)
//   end of frame after Destroy       OnDisable (if enabled), OnDestroy (if awoken)
//
// Per-frame hooks are called only for types that override them, in creation
// order, and only while the behaviour is active and enabled and has started.
// An exception escaping a hook is logged at exception level and the frame goes on.
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace Kiva {

class ScriptBehaviour : public Behaviour {
public:
    ScriptBehaviour() { kind_ |= kKindScript; }
    // Starts a frame-stepped routine owned by this behaviour. It runs at once up
    // to its first wait. Fails with an error line (and returns an empty handle)
    // when the object is inactive. The routine stops when the object is
    // deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

};

}  // namespace Kiva
