#pragma once
// GraphicMaterialCloneData: a private copy of a material and the UI graphics
// that are to show it, so that a group of graphics can be given (and later
// be taken back from) a material of its own without touching the source.
// The UI counterpart of RendererMaterialCloneData.
//
// Ownership: the record owns `instance`; it lives until Destroy. The caller
// owns the record. Main thread only.
#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"

namespace Zu::Vantor::Quib {

class GraphicMaterialCloneData {
public:
    Kiva::Ref<Kiva::Material> original;  // the source material
    Kiva::Ref<Kiva::Material> instance;  // the record's copy of `original`
    std::vector<Kiva::Ref<Kiva::Graphic>> graphicList;

    // A record for `original` with a copy of it and a new list copied from
    // `graphics` (empty when none is given). A missing `original` has no copy
    // to make: the error is logged and the result is null.
    static std::unique_ptr<GraphicMaterialCloneData> Create(Kiva::Material* original);
    static std::unique_ptr<GraphicMaterialCloneData> Create(Kiva::Material* original, std::nullptr_t) { return Create(original); }
    template <class List>
    static std::unique_ptr<GraphicMaterialCloneData> Create(Kiva::Material* original, const List* graphics) {
        auto data = Create(original);
        if (data && graphics) {
            data->graphicList.reserve(std::size(*graphics));
            for (const auto& g : *graphics) data->graphicList.emplace_back(ToRef(g));
        }
        return data;
    }

    // Destroys the copy at the end of the frame when it is still live, then
    // clears the caller's reference (freeing the record). A record whose copy
    // is gone already is only cleared; a null reference is left alone.
    static void Destroy(std::unique_ptr<GraphicMaterialCloneData>& data);

    // Every live graphic of the list gets `instance` as its material.
    void ApplyInstanceMaterial();
    // Every live graphic of the list gets `original` back as its material.
    void RestoreOriginalMaterial();

private:
    template <class E>
    static Kiva::Ref<Kiva::Graphic> ToRef(const E& e) {
        if constexpr (std::is_pointer_v<E>) {
            return Kiva::Ref<Kiva::Graphic>(e);
        } else {
            return Kiva::Ref<Kiva::Graphic>(e.Get());
        }
    }
};

}  // namespace Zu::Vantor::Quib
