/*
 * Maps the type and field names used in scene files to the 3D shape classes and their members.
 */
#include "engine/physics3d/Physics3DComponents.h"

#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/CapsuleCollider.h"
#include "engine/physics3d/CharacterController.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/scene/ComponentRegistry.h"

namespace Kiva {

// Each shape class befriends this function by name, which is what lets it take pointers to private
// members; renaming it means changing those friend declarations too.
void RegisterPhysics3DComponents() {
    ComponentRegistry::Register<Collider>("Collider");
    // The pointers name the members themselves, not the setters, so SetRadius and its check play
    // no part in this mapping.
    ComponentRegistry::Register<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Field("center", &SphereCollider::center_)
        .Field("radius", &SphereCollider::radius_);
    ComponentRegistry::Register<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Field("center", &BoxCollider::center_)
        .Field("size", &BoxCollider::size_);
    // Files store direction as a number, so renumbering CapsuleDirection would change what
    // existing files mean.
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("center", &CapsuleCollider::center_)
        .Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
    ComponentRegistry::Register<CharacterController>("CharacterController")
        .Base<Collider>()
        .Field("center", &CharacterController::center_)
        .Field("radius", &CharacterController::radius_)
        .Field("height", &CharacterController::height_);
}

}  // namespace Kiva
