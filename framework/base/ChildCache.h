#pragma once
// ChildCache: a cache of named children below one root transform.
//
// GetCacheChild looks a key up in the table first, then in `children`
// (which may be preset), then asks the engine and finally searches below
// `root` breadth-first; every result is remembered under the caller's key.
// Entries of destroyed children, or of children moved out from under `root`,
// are dropped lazily on lookup. The cache holds Refs only; it owns nothing.
// Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Transform.h"

namespace Zu::Vantor {

class ChildCache {
public:
    // The object below which children are looked up.
    Kiva::Ref<Kiva::Transform> root;
    // Children found so far (may be preset).
    std::vector<Kiva::Ref<Kiva::Transform>> children;

    // `kChild` is a child name or a path below root (a path may start with
    // root's own name). "" gives root. With `needActive` an inactive result
    // counts as none. Null when nothing is found.
    Kiva::Transform* GetCacheChild(std::string_view kChild, bool needActive = false);
    // Forgets the entry of `kChild` (never root's); true when there was one.
    bool ClearCacheChild(std::string_view kChild);
    void ClearAllCache();

private:
    bool IsBelowRoot(const Kiva::Transform* xf) const;
    void RemoveFromChildren(const Kiva::Transform* xf);
    bool InChildren(const Kiva::Transform* xf) const;

    // Lookup key -> transform; made on the first lookup.
    std::optional<std::unordered_map<std::string, Kiva::Ref<Kiva::Transform>>> name_child;
};

}  // namespace Zu::Vantor
