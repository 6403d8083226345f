#pragma once
// RenderUtil: batch setters over lists of renderers.
//
// Every function accepts a list by reference, by pointer (null = missing) or
// by smart pointer, whose elements are renderer pointers or Ref handles of
// any renderer kind. A missing or empty list does nothing; missing
// (null or destroyed) renderers are skipped; the list is walked by index in
// order. Main thread only.
#include <cstddef>
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/render/SortingLayer.h"
#include "framework/base/CollectionUtil.h"

namespace Zu::Vantor {

class RenderUtil {
public:
    template <class List>
    static void SetSortingOrder(const List& renderers, int sortingOrder) {
        ForEachLive(renderers, [sortingOrder](auto& r) { r.SetSortingOrder(sortingOrder); });
    }

    // Nothing at all when `sortingLayerID` is not a valid sorting layer.
    template <class List>
    static void SetSortingLayerID(const List& renderers, int sortingLayerID) {
        if (!Kiva::SortingLayer::IsValid(sortingLayerID)) return;
        ForEachLive(renderers, [sortingLayerID](auto& r) { r.SetSortingLayerID(sortingLayerID); });
    }

    // Nothing at all for an empty name; an unknown name is handled by each
    // renderer (it logs an error and keeps its layer).
    template <class List>
    static void SetSortingLayerName(const List& renderers, std::string_view sortingLayerName) {
        if (sortingLayerName.empty()) return;
        ForEachLive(renderers, [sortingLayerName](auto& r) { r.SetSortingLayerName(sortingLayerName); });
    }

    // Moves each renderer's scene object to object layer `layer`.
    template <class List>
    static void SetGameObjectLayer(const List& renderers, int layer) {
        ForEachLive(renderers, [layer](auto& r) { r.GetSceneObject()->SetLayer(layer); });
    }

    template <class List>
    static void SetRenderEnable(const List& renderers, bool enable) {
        ForEachLive(renderers, [enable](auto& r) { r.SetEnabled(enable); });
    }

private:
    // The list behind a reference, pointer or smart pointer (null when missing).
    template <class List>
    static const auto* ListOf(const List& list) {
        if constexpr (std::is_pointer_v<List>) {
            return list;
        } else if constexpr (requires { list.get(); typename List::element_type; }) {
            return list.get();
        } else {
            return &list;
        }
    }

    // The live renderer an element names, or null.
    template <class E>
    static auto* LiveOf(const E& e) {
        if constexpr (std::is_pointer_v<E>) {
            return Kiva::IsMissing(e) ? nullptr : e;
        } else {
            return e.Get();
        }
    }

    template <class List, class F>
    static void ForEachLive(const List& renderers, F&& f) {
        const auto* list = ListOf(renderers);
        if (CollectionUtil::IsNullOrEmpty(list)) return;
        for (std::size_t i = 0; i < std::size(*list); ++i) {
            auto* r = LiveOf((*list)[i]);
            if (!r) continue;
            Kiva::Renderer& renderer = *r;  // the elements must be renderers
            f(renderer);
        }
    }
};

}  // namespace Zu::Vantor
