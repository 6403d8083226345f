#pragma once
namespace Kiva {

// Registers every engine service with Services, in module dependency order.
// Called by Engine::Start; registering again is a no-op.
void RegisterEngineServices();

}  // namespace Kiva
