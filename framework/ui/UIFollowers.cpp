/*
 * Registers the follower components in one call, tying each field name to the member it fills.
 */
#include "framework/ui/UIFollowers.h"

#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/BoxUIFollower.h"
#include "framework/ui/UIRectUIFollower.h"
#include "framework/ui/WorldPosUIFollower.h"

namespace Zu::Vantor::Quib {

void RegisterUIFollowers() {
    // The strings are the keys that view templates carry, so renaming one stops existing files
    // from filling the member, even if the member is renamed with it.
    Kiva::ComponentRegistry::Register<BoxUIFollower>("BoxUIFollower")
        .Field("m_WorldTarget", &BoxUIFollower::m_WorldTarget)
        .Field("m_TargetCenter", &BoxUIFollower::m_TargetCenter)
        .Field("m_TargetExtends", &BoxUIFollower::m_TargetExtends)
        .Field("m_WorldOffset", &BoxUIFollower::m_WorldOffset)
        .Field("m_ScreenOffset", &BoxUIFollower::m_ScreenOffset)
        .Field("m_OutlineSize", &BoxUIFollower::m_OutlineSize)
        .Field("frameFollowing", &BoxUIFollower::frameFollowing);
    // These three list no fields of their own and rely on BoxUIFollower as their registered base.
    Kiva::ComponentRegistry::Register<ColliderUIFollower>("ColliderUIFollower").Base<BoxUIFollower>();
    Kiva::ComponentRegistry::Register<MeshUIFollower>("MeshUIFollower").Base<BoxUIFollower>();
    Kiva::ComponentRegistry::Register<RendererUIFollower>("RendererUIFollower").Base<BoxUIFollower>();
    // Registered without a base, so its m_OutlineSize is a separate entry from the box follower's
    // and has to be listed here.
    Kiva::ComponentRegistry::Register<UIRectUIFollower>("UIRectUIFollower")
        .Field("m_RectXFTarget", &UIRectUIFollower::m_RectXFTarget)
        .Field("m_TargetOffset", &UIRectUIFollower::m_TargetOffset)
        .Field("m_OutlineSize", &UIRectUIFollower::m_OutlineSize)
        .Field("keepFollowing", &UIRectUIFollower::keepFollowing)
        .Field("changePosition", &UIRectUIFollower::changePosition);
    // The follow switch is keepFollowing here but frameFollowing on the box followers; the keys
    // are not interchangeable.
    Kiva::ComponentRegistry::Register<WorldPosUIFollower>("WorldPosUIFollower")
        .Field("m_WorldTarget", &WorldPosUIFollower::m_WorldTarget)
        .Field("m_WorldOffset", &WorldPosUIFollower::m_WorldOffset)
        .Field("m_ScreenOffset", &WorldPosUIFollower::m_ScreenOffset)
        .Field("keepFollowing", &WorldPosUIFollower::keepFollowing);
}

}  // namespace Zu::Vantor::Quib
