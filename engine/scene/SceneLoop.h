#pragma once
// SceneLoop: the scene model's face toward the frame loop. Engine::Step calls
// these phases in the order its frame-order table gives; nothing else should.
// Main thread only.

namespace Kiva::SceneLoop {

void StartPass();        // Start of components woken since the last pass
void FixedUpdatePass();  // FixedUpdate of every enabled, active behaviour
void UpdatePass();       // Update in creation order
void LateUpdatePass();   // LateUpdate in creation order
void DestroyPass();      // deferred Destroy calls carried out
void ApplicationPause(bool paused);
void ApplicationFocus(bool focused);
void ApplicationQuit();  // OnApplicationQuit on every active behaviour
void Clear();            // destroys every object and scene (shutdown)

}  // namespace Kiva::SceneLoop
