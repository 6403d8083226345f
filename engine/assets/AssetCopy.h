#pragma once
// Copies of assets that are not scene objects, for pools and tools that hand
// out one copy per user (a scene object or component is copied with
// Instantiate instead):
//
//   Material   a new material: shader, render queue and every property
//   Sprite     a new sprite on the same texture region: the texture is
//              referenced by name, never copied
//   TextAsset  a new text asset with the same bytes
//   DataAsset  a new asset of the same registered class, every registered
//              field copied (see DataAsset.h)
//
// The copy is named "<name>(Clone)" and owned by the engine: Object::Destroy
// (or DestroyNow) releases it. Any other kind of object gives null and an
// error line naming the object's own type. Main thread only.
namespace Kiva {

class Object;

Object* InstantiateAsset(const Object* original);

}  // namespace Kiva
