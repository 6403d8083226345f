#pragma once
// PoolGameObj: a scene component keeping lists of parked objects by key.
// GetGObj hands out the first object of a key (unchanged, not activated) and
// drops the key once its list empties; the PushIn forms park objects, at once,
// after a real-time delay, or once their particle effects have died out.
// Objects are held through handles; one destroyed while parked is skipped.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"

namespace Tavo::Game {

class PoolGameObj : public Kiva::ScriptBehaviour {
public:
    Kiva::SceneObject* GetGObj(const std::string& key);
    void PushIn(const std::string& key, Kiva::SceneObject* gObj);
    // Waits `time` real seconds, sets the object's active state to `state`, parks it.
    void PushInDelay(const std::string& key, Kiva::SceneObject* gObj, float time, bool state = false);
    // Waits frame by frame (at the end of each frame) while the first particle
    // system of the object's subtree or any particle system below it is alive,
    // then deactivates and parks the object. An object without a particle
    // system is deactivated and parked at the end of the frame.
    void PushInParticleS(const std::string& key, Kiva::SceneObject* gObj);

    std::size_t Count(const std::string& key) const;
    bool HasKey(const std::string& key) const { return dicPoolObjS.count(key) != 0; }

private:
    Kiva::Routine DelayRoutine(std::string key, Kiva::Ref<Kiva::SceneObject> obj, float time, bool state);
    Kiva::Routine ParticleRoutine(std::string key, Kiva::Ref<Kiva::SceneObject> obj);

    std::map<std::string, std::vector<Kiva::Ref<Kiva::SceneObject>>> dicPoolObjS;
};

}  // namespace Tavo::Game
