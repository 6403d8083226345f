#pragma once
// AASManager: the asset system's per-frame pump, a component on the
// persistent scene object "AASManager". Once per frame, while enabled, the
// registered instance runs the delayed completion pass (AAS::OnUpdate); any
// other AASManager does nothing. AAS::manager() makes it when missing.
// Main thread only.
#include "engine/core/Ref.h"
#include "engine/scene/ScriptBehaviour.h"

namespace Zu::Vantor::AASystem {

class AASManager final : public Kiva::ScriptBehaviour {
public:
    static constexpr const char* kObjectName = "AASManager";

    // The registered pump; null when none or destroyed.
    static AASManager* Instance() { return s_instance.Get(); }

    void Awake() override;
    void Update() override;

private:
    static inline Kiva::Ref<AASManager> s_instance;
};

}  // namespace Zu::Vantor::AASystem
