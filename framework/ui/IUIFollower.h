#pragma once
// IUIFollower: a component that places or sizes its own UI rectangle over
// something else on screen (a world box, a collider, a mesh, a renderer,
// another UI rectangle). The highlight mask drives whichever follower can
// follow the chosen target through this interface.
//
// Implemented by scene components; `gameObject` is the component's object.
// Main thread only.
#include "engine/core/TypeInfo.h"

namespace Kiva {
class Component;
class SceneObject;
}  // namespace Kiva

namespace Zu::Vantor::Quib {

class IUIFollower {
public:
    virtual ~IUIFollower() = default;

    virtual bool enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual Kiva::SceneObject* gameObject() const = 0;
    // The kind of component this follower can follow.
    virtual const Kiva::Type& GetSupportTargetType() const = 0;
    virtual bool CanFollowTarget(Kiva::Component* target) const = 0;
    virtual void SetFollowTarget(Kiva::Component* target) = 0;
    virtual Kiva::Component* GetFollowTarget() const = 0;
};

}  // namespace Zu::Vantor::Quib
