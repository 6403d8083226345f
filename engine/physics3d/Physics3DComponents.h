#pragma once
// Installs the 3D shape components with the component registry, so scene and
// template files can name them and set their fields. Call once before
// loading files (the executable and the test fixtures do); calling it again
// is harmless.
//
//   type                 file fields
//   -------------------  ------------------------------------------------
//   Collider             (no fields; the base of the shapes below)
//   SphereCollider       center, radius
//   BoxCollider          center, size
//   CapsuleCollider      center, radius, height, direction (0 x, 1 y, 2 z)
//   CharacterController  center, radius, height
namespace Kiva {

void RegisterPhysics3DComponents();

}  // namespace Kiva
