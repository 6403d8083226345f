/*
 * Finds children below root and remembers them in two places: name_child by the caller's exact
 * key, and children as a list searched by name. GetCacheChild tries the table, the list, the
 * engine's Find and then the deep search, and checks remembered entries again because transforms
 * can be moved or destroyed. The clear methods touch both places, or the list could serve a
 * forgotten entry again.
 */
#include "framework/base/ChildCache.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "framework/base/TransformExt.h"

namespace Zu::Vantor {

bool ChildCache::IsBelowRoot(const Kiva::Transform* xf) const { return TransformExt::IsAncestor(xf, root.Get()); }

void ChildCache::RemoveFromChildren(const Kiva::Transform* xf) {
    auto it = std::find_if(children.begin(), children.end(),
                           [xf](const Kiva::Ref<Kiva::Transform>& r) { return r.RawPointer() == xf && r.IsAlive(); });
    if (it != children.end()) children.erase(it);
}

bool ChildCache::InChildren(const Kiva::Transform* xf) const {
    return std::any_of(children.begin(), children.end(),
                       [xf](const Kiva::Ref<Kiva::Transform>& r) { return r.Get() == xf; });
}

Kiva::Transform* ChildCache::GetCacheChild(std::string_view kChild, bool needActive) {
    if (kChild.empty()) return root.Get();
    Kiva::Transform* rootXF = root.Get();
    if (!rootXF) return nullptr;

    // Runs on the first lookup only, since ClearAllCache empties the table without discarding it.
    // This is where dead entries of a preset list are pruned.
    if (!name_child) {
        std::erase_if(children, [](const Kiva::Ref<Kiva::Transform>& r) { return r == nullptr; });
        name_child.emplace();
        name_child->reserve(children.capacity());
    }
    const std::string key(kChild);

    if (auto it = name_child->find(key); it != name_child->end()) {
        Kiva::Transform* cached = it->second.Get();
        if (cached && IsBelowRoot(cached) && (!needActive || cached->GetSceneObject()->IsActiveInHierarchy()))
            return cached;
        // The entry is dropped even if it is merely inactive; the steps below may find an active
        // child of the same name.
        name_child->erase(it);
    }

    Kiva::Transform* result = nullptr;
    // Walking backwards keeps the remaining indexes valid when an entry is erased, and lets the
    // latest added match win.
    for (std::size_t i = children.size(); i-- > 0;) {
        Kiva::Transform* entry = children[i].Get();
        if (!entry || entry->Name() != kChild) continue;
        if (IsBelowRoot(entry)) {
            result = entry;
            break;
        }
        children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (result && needActive && !result->GetSceneObject()->IsActiveInHierarchy()) result = nullptr;

    std::string_view searchKey = kChild;
    const std::string& rootName = rootXF->Name();
    // Cuts root's own name and the slash: with root "Panel", "Panel/Ok" loses 6 characters and
    // becomes "Ok". The min keeps the cut within the string.
    if (searchKey.find('/') != std::string_view::npos && searchKey.starts_with(rootName))
        searchKey.remove_prefix(std::min(searchKey.size(), rootName.size() + 1));

    if (!result) {
        result = rootXF->Find(searchKey);
        if (result && needActive && !result->GetSceneObject()->IsActiveInHierarchy()) result = nullptr;
        if (!result) result = TransformExt::FindDeepChild(rootXF, searchKey, needActive);
    }
    if (result) {
        // Stored under the caller's original key, not the shortened searchKey, so the same request
        // hits the table next time.
        if (!InChildren(result)) children.emplace_back(result);
        (*name_child)[key] = result;
    }
    return result;
}

bool ChildCache::ClearCacheChild(std::string_view kChild) {
    if (!name_child) return false;
    auto it = name_child->find(std::string(kChild));
    if (it == name_child->end()) return false;
    if (it->second == root) return false;
    // Read before the erase, which destroys the Ref. Other keys that lead to the same transform,
    // such as "Ok" beside "Panel/Ok", stay in the table.
    Kiva::Transform* xf = it->second.Get();
    name_child->erase(it);
    if (xf) RemoveFromChildren(xf);
    return true;
}

void ChildCache::ClearAllCache() {
    // The table goes too, as its entries would otherwise still answer lookups after the list is
    // emptied.
    if (name_child) name_child->clear();
    children.clear();
}

}  // namespace Zu::Vantor
