/*
 * Orders two transforms as a depth-first walk would meet them. Siblings are compared directly;
 * otherwise the sibling indices on the way down to each transform go into two pooled lists, and
 * the first level that differs decides.
 */
#include "framework/base/TransformUtil.h"

#include <algorithm>

#include "framework/base/ListFromPool.h"

namespace Zu::Vantor {
namespace {

// Sibling indices from the top-level object down to xf, top first.
void FillIndexChain(const Kiva::Transform* xf, std::vector<int>& chain) {
    // Climbing gives the lowest index first, and the reversal covers the whole vector, so chain
    // has to be empty on entry.
    for (const Kiva::Transform* t = xf; t; t = t->parent()) chain.push_back(t->siblingIndex());
    std::reverse(chain.begin(), chain.end());
}

}  // namespace

int TransformUtil::CompareHierarchy(const Kiva::Transform* a, const Kiva::Transform* b) {
    if (Kiva::IsMissing(a) || Kiva::IsMissing(b) || a == b) return 0;
    if (a->parent() == b->parent()) return a->siblingIndex() - b->siblingIndex();

    auto& pool = ListFromPool<int>::InstancePool();
    ListFromPool<int>* chainA = pool.GetObject();
    ListFromPool<int>* chainB = pool.GetObject();
    FillIndexChain(a, *chainA);
    FillIndexChain(b, *chainB);

    int result = 0;
    for (std::size_t i = 0;; ++i) {
        const bool aEnds = i >= chainA->size();
        const bool bEnds = i >= chainB->size();
        if (aEnds && bEnds) break;
        if (bEnds) {  // b is an ancestor of a
            // The + 1 keeps the result positive for index 0: chains 2, 0 and 2 give 0 + 1 = 1, so
            // a comes after its ancestor.
            result = (*chainA)[i] + 1;
            break;
        }
        if (aEnds) {  // a is an ancestor of b
            result = -((*chainB)[i] + 1);
            break;
        }
        if ((*chainA)[i] != (*chainB)[i]) {
            result = (*chainA)[i] - (*chainB)[i];
            break;
        }
    }
    // The loop leaves by break, not return, so that both lists get here.
    chainA->Dispose();
    chainB->Dispose();
    return result;
}

int TransformUtil::CompareInvertHierarchy(const Kiva::Transform* a, const Kiva::Transform* b) {
    return CompareHierarchy(b, a);
}

int TransformUtil::GetHierarchyLevel(const Kiva::Transform* xf) {
    if (Kiva::IsMissing(xf)) return 0;
    int level = 0;
    for (const Kiva::Transform* t = xf; t; t = t->parent()) ++level;
    return level;
}

}  // namespace Zu::Vantor
