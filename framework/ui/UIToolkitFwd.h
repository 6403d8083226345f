#pragma once
// Forward declarations of the engine UI toolkit and clip-animation types the
// window framework names in its headers, so those headers stay light.
namespace Kiva {
class Canvas;
class GraphicRaycaster;
class Animation;
}  // namespace Kiva
