#pragma once
// RenderSettings: scene-wide render switches. Only the global fog switch for
// now; a camera component may change it for the span of its own rendering.
// Main thread only.
namespace Kiva {

class RenderSettings {
public:
    static bool fog();
    static void SetFog(bool on);
    static void Reset();  // fog off; called by the engine's shutdown
};

}  // namespace Kiva
