#pragma once
// Draw-order comparisons of UI layers and canvases (negative: the first is
// drawn before the second), and the canvas whose order decides where a
// canvas draws.
//
// The comparisons are a consistent ordering (antisymmetric, so standard
// sorts are defined): a missing layer or canvas sorts first, two missing ones
// are equal. Canvases of different render modes: world space first, then
// camera canvases, overlay canvases last. Main thread only.
namespace Kiva {
class Canvas;
}

namespace Zu::Vantor::Quib {

class UILayer;

class CanvasExt {
public:
    // The nearest canvas at or above `canvas` that overrides sorting, else the
    // topmost canvas of the chain; null for null.
    static Kiva::Canvas* GetSortCanvas(Kiva::Canvas* canvas);
};

class QuibUtil {
public:
    static int CompareSortUILayer(UILayer* layer1, UILayer* layer2);
    static int CompareSortCanvas(Kiva::Canvas* canvas1, Kiva::Canvas* canvas2);
};

}  // namespace Zu::Vantor::Quib
