#pragma once
// MessengerHelper: the component that the message hub puts on its own scene
// object, "MessengerHelper", when the hub is first used. It keeps that object
// alive across scene loads and does nothing when a scene loads: a scene change
// never clears the hub's table, which lives for the whole run.
//
// Ownership: the engine owns the object and the component; the hub keeps no
// pointer to it. Main thread only.
#include <string_view>

#include "engine/scene/ScriptBehaviour.h"

namespace Tavo::Game {

class MessengerHelper : public Kiva::ScriptBehaviour {
public:
    static constexpr std::string_view ObjectName = "MessengerHelper";

    // Creates the object "MessengerHelper" with this component on it.
    static MessengerHelper* Create();

    // Marks the object to survive scene loads.
    void Awake() override;
};

}  // namespace Tavo::Game
