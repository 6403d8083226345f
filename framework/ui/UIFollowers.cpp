#include "framework/ui/UIFollowers.h"

#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/BoxUIFollower.h"

namespace Zu::Vantor::Quib {

void RegisterUIFollowers() {
    Kiva::ComponentRegistry::Register<BoxUIFollower>("BoxUIFollower")
        .Field("m_WorldTarget", &BoxUIFollower::m_WorldTarget)
        .Field("m_TargetCenter", &BoxUIFollower::m_TargetCenter)
        .Field("m_TargetExtends", &BoxUIFollower::m_TargetExtends)
        .Field("m_WorldOffset", &BoxUIFollower::m_WorldOffset)
        .Field("m_ScreenOffset", &BoxUIFollower::m_ScreenOffset)
        .Field("m_OutlineSize", &BoxUIFollower::m_OutlineSize)
        .Field("frameFollowing", &BoxUIFollower::frameFollowing);
    Kiva::ComponentRegistry::Register<ColliderUIFollower>("ColliderUIFollower").Base<BoxUIFollower>();
    Kiva::ComponentRegistry::Register<MeshUIFollower>("MeshUIFollower").Base<BoxUIFollower>();
    Kiva::ComponentRegistry::Register<RendererUIFollower>("RendererUIFollower").Base<BoxUIFollower>();
}

}  // namespace Zu::Vantor::Quib
