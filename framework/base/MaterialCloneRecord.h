#pragma once
// MaterialCloneRecord: the shared body of the records that give a group of
// drawables (world renderers, UI graphics) a private copy of one material and
// can later hand the source back. A record type derives from it as
//   class R : public MaterialCloneRecord<R, Drawable>
// and supplies its target list (`static std::vector<Ref<Drawable>>& Targets(R&)`)
// and its name for error lines (`static constexpr const char* kTypeName`).
// The drawable needs `SetMaterial(Material*)`.
//
// The free functions below are the record-list operations the render-queue
// components share: find the newest record of a source material, append a new
// one, and set the render queue of every live copy.
//
// Ownership: a record owns `instance` until Destroy; the caller owns the
// record. Main thread only.
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "framework/base/KivaObjectUtil.h"

namespace Zu::Vantor {

template <class Derived, class Target>
class MaterialCloneRecord {
public:
    Kiva::Ref<Kiva::Material> original;  // the source material
    Kiva::Ref<Kiva::Material> instance;  // the record's copy of `original`

    // A record for `original` with a copy of it and a new list copied from
    // `targets` (empty when none is given). A missing `original` has no copy
    // to make: the error is logged and the result is null.
    static std::unique_ptr<Derived> Create(Kiva::Material* original) {
        if (Kiva::IsMissing(original)) {
            Kiva::Log::Error(std::string(Derived::kTypeName) + ".Create: the material to copy is missing");
            return nullptr;
        }
        auto data = std::make_unique<Derived>();
        data->original = original;
        data->instance = Kiva::Material::Instantiate(original);
        return data;
    }
    static std::unique_ptr<Derived> Create(Kiva::Material* original, std::nullptr_t) { return Create(original); }
    template <class List>
    static std::unique_ptr<Derived> Create(Kiva::Material* original, const List* targets) {
        auto data = Create(original);
        if (data && targets) {
            auto& list = Derived::Targets(*data);
            list.reserve(std::size(*targets));
            for (const auto& t : *targets) list.emplace_back(ToRef(t));
        }
        return data;
    }

    // Destroys the copy at the end of the frame when it is still live, then
    // clears the caller's reference (freeing the record). A record whose copy
    // is gone already is only cleared; a null reference is left alone.
    static void Destroy(std::unique_ptr<Derived>& data) {
        if (!data) return;
        KivaObjectUtil::DestroyObject(data->instance.Get());
        data.reset();
    }

    // Every live target of the list gets `instance` as its material.
    void ApplyInstanceMaterial() { SetOnTargets(instance.Get()); }
    // Every live target of the list gets `original` back as its material.
    void RestoreOriginalMaterial() { SetOnTargets(original.Get()); }

private:
    void SetOnTargets(Kiva::Material* m) {
        auto& list = Derived::Targets(static_cast<Derived&>(*this));
        for (std::size_t i = 0; i < list.size(); ++i)
            if (Target* t = list[i].Get()) t->SetMaterial(m);
    }
    template <class E>
    static Kiva::Ref<Target> ToRef(const E& e) {
        if constexpr (std::is_pointer_v<E>) {
            return Kiva::Ref<Target>(e);
        } else {
            return Kiva::Ref<Target>(e.Get());
        }
    }
};

template <class Record>
using MaterialCloneList = std::vector<std::unique_ptr<Record>>;

// The record of `original`, searched from the newest to the oldest; null
// when there is none (or no list).
template <class Record>
Record* FindMaterialClone(const MaterialCloneList<Record>* list, const Kiva::Material* original) {
    if (!list) return nullptr;
    for (auto i = list->size(); i-- > 0;)
        if (Record* d = (*list)[i].get(); d && d->original.Get() == original) return d;
    return nullptr;
}

// Creates the list when missing and appends a new record of `original`
// (with an empty target list); null when no copy can be made.
template <class Record>
Record* AddMaterialClone(std::unique_ptr<MaterialCloneList<Record>>& list, Kiva::Material* original) {
    if (!list) list = std::make_unique<MaterialCloneList<Record>>();
    auto data = Record::Create(original);
    if (!data) return nullptr;
    list->push_back(std::move(data));
    return list->back().get();
}

// Starts a new list and groups the live `targets` by their source material
// (`sourceOf(target)`; targets without one are skipped): one record, and so
// one copy, per distinct material. Then every record gives its targets the copy.
template <class Record, class TargetRefs, class SourceOf>
void BuildMaterialClones(std::unique_ptr<MaterialCloneList<Record>>& list, const TargetRefs& targets, SourceOf sourceOf) {
    list = std::make_unique<MaterialCloneList<Record>>();
    for (const auto& ref : targets) {
        auto* target = ref.Get();
        Kiva::Material* source = target ? sourceOf(*target) : nullptr;
        if (!source) continue;
        Record* data = FindMaterialClone(list.get(), source);
        if (!data) data = AddMaterialClone(list, source);
        if (data) Record::Targets(*data).emplace_back(target);
    }
    for (auto& d : *list) d->ApplyInstanceMaterial();
}

// Every live copy of the list gets render queue `queue`.
template <class Record>
void SetMaterialCloneQueues(const MaterialCloneList<Record>* list, int queue) {
    if (!list) return;
    for (const auto& d : *list)
        if (Kiva::Material* m = d ? d->instance.Get() : nullptr) m->SetRenderQueue(queue);
}

}  // namespace Zu::Vantor
