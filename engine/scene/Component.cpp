/*
 * Forwards a component's name, tag and lookup calls to its owning object, and passes changes of a
 * behaviour's enabled flag on to the world.
 */
#include "engine/scene/Component.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "internal/World.h"

namespace Kiva {

Component::Component() = default;

Transform* Component::GetTransform() const { return owner_ ? owner_->GetTransform() : nullptr; }

void Component::SetName(std::string_view name) {
    if (owner_)
        owner_->SetName(name);
    else
        Object::SetName(name);
}

Component* Component::GetComponent(const Type& type) const { return owner_->GetComponent(type); }

bool Component::CompareTag(std::string_view tag) const { return owner_ && owner_->CompareTag(tag); }

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    SceneObject* o = GetSceneObject();
    // The new flag is already stored, but the world is told only for a live component on an active
    // object.
    if (!o || IsDestroyed() || !o->IsActiveInHierarchy()) return;
    if (enabled)
        World::Get().ActivateComponent(this);
    else
        World::Get().DisableComponent(this);
}

// Computed from current state, while IsEnabledInHierarchy reports whether OnEnable has run, so the
// two can differ.
bool Behaviour::IsEnabledAndActive() const {
    const SceneObject* o = GetSceneObject();
    return enabled_ && o && o->IsActiveInHierarchy() && !IsDestroyed();
}

}  // namespace Kiva
