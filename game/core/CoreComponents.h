#pragma once
namespace Tavo::Game {

// Registers the game core's component and asset types with the engine, so
// scene and template files can declare them. Idempotent.
void RegisterCoreComponents();

}  // namespace Tavo::Game
