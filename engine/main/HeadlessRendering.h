#pragma once
namespace Kiva {

// Makes the frame loop's render phase run Camera::RenderAll without drawing
// (headless runs and tests): pre- and post-render notifications still come.
// A windowed backend installs its own render callback instead.
void InstallHeadlessRendering();

}  // namespace Kiva
