#pragma once
// DontDestroyBehaviour: placed on an object in a scene or template file, it
// marks the object's top ancestor to survive scene loads when it wakes and,
// with `removeSelf`, then removes itself (the component only, at the end of
// the frame). No code adds it. Main thread only.
#include "engine/scene/ScriptBehaviour.h"

namespace Zu::Vantor::Behavior {

class DontDestroyBehaviour : public Kiva::ScriptBehaviour {
public:
    // File-set field.
    bool removeSelf = false;

    // Registers the component and its field with the engine so scene and
    // template files can place it; call once before loading files.
    static void RegisterComponent();

    void Awake() override;
};

}  // namespace Zu::Vantor::Behavior
