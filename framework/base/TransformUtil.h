#pragma once
// TransformUtil: a depth-first ordering of transforms across the loaded
// scenes — ancestors before their descendants, siblings by sibling index,
// objects under different top-level objects by the top-level objects'
// sibling indices. Main thread only.
#include "engine/scene/Transform.h"

namespace Zu::Vantor {

class TransformUtil {
public:
    // Negative when `a` comes first in a depth-first walk, positive when it
    // comes later, 0 for the same object (or when either is missing).
    static int CompareHierarchy(const Kiva::Transform* a, const Kiva::Transform* b);
    // CompareHierarchy(b, a).
    static int CompareInvertHierarchy(const Kiva::Transform* a, const Kiva::Transform* b);
    // Objects from xf up to its top ancestor, both counted: 1 for a top-level
    // object, 0 for a missing one.
    static int GetHierarchyLevel(const Kiva::Transform* xf);
};

}  // namespace Zu::Vantor
