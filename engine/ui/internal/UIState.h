#pragma once
// Shared state of the UI toolkit's components: the enabled-component lists,
// the rebuild queue and the change counter of the draw lists. Private to the
// module; reset by the UI service's shutdown.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace Kiva {

class Canvas;
class CanvasScaler;
class Graphic;
class GraphicRaycaster;
class RectMask2D;

struct UIState {
    std::vector<Canvas*> canvases;          // enabled, in enabling order
    std::vector<Canvas*> batches;           // draw batches in draw order
    std::vector<CanvasScaler*> scalers;
    std::vector<RectMask2D*> rectMasks;
    std::vector<GraphicRaycaster*> raycasters;
    std::vector<class Text*> texts;
    std::vector<Graphic*> rebuildQueue;
    std::uint64_t uiStamp = 1;              // bumped by every UI change the draw lists show
    std::uint64_t builtUiStamp = 0;
    std::uint64_t builtTransformStamp = 0;
    std::uint64_t rebuildCount = 0;
    bool inRun = false;

    static UIState& Get();
    void Touch() { ++uiStamp; }
};

template <class T>
void EraseValue(std::vector<T*>& v, const T* value) {
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] == value) {
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

template <class T>
void AddUnique(std::vector<T*>& v, T* value) {
    for (T* x : v)
        if (x == value) return;
    v.push_back(value);
}

}  // namespace Kiva
