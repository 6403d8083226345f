/*
 * Hands routine calls to RoutineScheduler with this behaviour as owner, so no routine state is
 * kept here.
 */
#include "engine/scene/ScriptBehaviour.h"

namespace Kiva {

RoutineHandle ScriptBehaviour::StartRoutine(Routine routine) { return RoutineScheduler::Start(this, std::move(routine)); }

void ScriptBehaviour::StopRoutine(RoutineHandle handle) { RoutineScheduler::Stop(handle, this); }

void ScriptBehaviour::StopAllRoutines() { RoutineScheduler::StopAll(this); }

}  // namespace Kiva
