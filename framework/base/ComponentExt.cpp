/*
 * Runs hierarchy searches and small object operations from a component instead of a transform. The
 * searches turn the component into its transform through XF, which yields null for a missing one,
 * and leave the rest to TransformExt, including what a null start returns. The other functions
 * reach through the component to its object or transform, so they test for a missing component
 * before the first dereference. No state is kept between calls.
 */
#include "framework/base/ComponentExt.h"

namespace Zu::Vantor {

Kiva::Component* ComponentExt::GetComponentOfParent(const Kiva::Component* cmp, const Kiva::Type& type) {
    return TransformExt::GetComponentOfParent(XF(cmp), type);
}

bool ComponentExt::GetComponentsOfParent(const Kiva::Component* cmp, const Kiva::Type& type, bool includeInactive,
                                         ComponentList& results) {
    return TransformExt::GetComponentsOfParent(XF(cmp), type, includeInactive, results);
}

// Differs from the overload above only in handing the list back in an optional instead of filling
// the caller's.
std::optional<ComponentExt::ComponentList> ComponentExt::GetComponentsOfParent(const Kiva::Component* cmp,
                                                                               const Kiva::Type& type,
                                                                               bool includeInactive) {
    return TransformExt::GetComponentsOfParent(XF(cmp), type, includeInactive);
}

Kiva::Component* ComponentExt::GetComponentOfChildren(const Kiva::Component* cmp, const Kiva::Type& type,
                                                      bool includeInactive) {
    return TransformExt::GetComponentOfChildren(XF(cmp), type, includeInactive);
}

bool ComponentExt::GetComponentsOfChildren(const Kiva::Component* cmp, const Kiva::Type& type, bool includeInactive,
                                           ComponentList& results) {
    return TransformExt::GetComponentsOfChildren(XF(cmp), type, includeInactive, results);
}

std::optional<ComponentExt::ComponentList> ComponentExt::GetComponentsOfChildren(const Kiva::Component* cmp,
                                                                                 const Kiva::Type& type,
                                                                                 bool includeInactive) {
    return TransformExt::GetComponentsOfChildren(XF(cmp), type, includeInactive);
}

Kiva::Component* ComponentExt::GetComponentOfDirectChildren(const Kiva::Component* cmp,
                                                            const Kiva::Type& componentType) {
    return TransformExt::GetComponentOfDirectChildren(XF(cmp), componentType);
}

bool ComponentExt::GetComponentsOfDirectChildren(const Kiva::Component* cmp, const Kiva::Type& componentType,
                                                 ComponentList& list) {
    return TransformExt::GetComponentsOfDirectChildren(XF(cmp), componentType, list);
}

std::optional<ComponentExt::ComponentList> ComponentExt::GetComponentsOfDirectChildren(
    const Kiva::Component* cmp, const Kiva::Type& componentType) {
    return TransformExt::GetComponentsOfDirectChildren(XF(cmp), componentType);
}

Kiva::Transform* ComponentExt::FindDeepChild(const Kiva::Component* cmp, std::string_view childName, bool needActive) {
    return TransformExt::FindDeepChild(XF(cmp), childName, needActive);
}

void ComponentExt::SetActive(const Kiva::Component* cmp, bool active) {
    if (Kiva::IsMissing(cmp)) return;
    cmp->GetSceneObject()->SetActive(active);
}

bool ComponentExt::IsActive(const Kiva::Component* cmp, bool inHierarchy) {
    // A missing component counts as inactive, so false does not prove that there is an object.
    if (Kiva::IsMissing(cmp)) return false;
    const Kiva::SceneObject* go = cmp->GetSceneObject();
    // The two flags can differ: an object whose own flag is true under an inactive parent gives
    // false with inHierarchy and true without.
    return inHierarchy ? go->IsActiveInHierarchy() : go->IsActiveSelf();
}

Kiva::Transform* ComponentExt::GetXFParent(const Kiva::Component* cmp) {
    if (Kiva::IsMissing(cmp)) return nullptr;
    return cmp->GetTransform()->parent();
}

void ComponentExt::SetXFParent(const Kiva::Component* cmp, Kiva::Transform* parent, bool worldPositionStays) {
    if (Kiva::IsMissing(cmp)) return;
    // A destroyed parent may still be a non-null pointer, so it is turned into a real null before
    // the engine gets it.
    cmp->GetTransform()->SetParent(Kiva::IsMissing(parent) ? nullptr : parent, worldPositionStays);
}

Kiva::Component* ComponentExt::CloneGameObject(const Kiva::Component* cmp, Kiva::Transform* newParent) {
    if (Kiva::IsMissing(cmp)) return nullptr;
    // Without a usable newParent the copy becomes a sibling of cmp.
    Kiva::Transform* parent = Kiva::IsMissing(newParent) ? cmp->GetTransform()->parent() : newParent;
    // False keeps local values: a copy with local position (1, 0, 0) sits at (1, 0, 0) relative to
    // its new parent, wherever that parent is.
    return Kiva::Instantiate(cmp, parent, false);
}

void ComponentExt::DontAutoDestroy(const Kiva::Component* cmp) {
    if (Kiva::IsMissing(cmp)) return;
    // The mark goes on the root's object, not on cmp's own, so a call for a deep child affects the
    // top of its hierarchy.
    Kiva::Transform* top = TransformExt::GetTopAncestor(cmp->GetTransform());
    if (top) Kiva::KeepAcrossSceneLoads(top->GetSceneObject());
}

}  // namespace Zu::Vantor
