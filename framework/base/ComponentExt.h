#pragma once
// ComponentExt: the TransformExt searches started from any component, plus
// activation, re-parenting, cloning and the survive-scene-loads mark.
//
// A missing component (null or destroyed) makes every operation do nothing
// and return null, false or an empty result; nothing is logged. Main thread only.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/core/TypeInfo.h"
#include "framework/base/TransformExt.h"

namespace Zu::Vantor {

class ComponentExt {
public:
    using ComponentList = TransformExt::ComponentList;

    // Search twins of TransformExt, run from cmp's transform.
    static Kiva::Component* GetComponentOfParent(const Kiva::Component* cmp, const Kiva::Type& type);
    static bool GetComponentsOfParent(const Kiva::Component* cmp, const Kiva::Type& type, bool includeInactive,
                                      ComponentList& results);
    static std::optional<ComponentList> GetComponentsOfParent(const Kiva::Component* cmp, const Kiva::Type& type,
                                                              bool includeInactive);
    static Kiva::Component* GetComponentOfChildren(const Kiva::Component* cmp, const Kiva::Type& type,
                                                   bool includeInactive);
    static bool GetComponentsOfChildren(const Kiva::Component* cmp, const Kiva::Type& type, bool includeInactive,
                                        ComponentList& results);
    static std::optional<ComponentList> GetComponentsOfChildren(const Kiva::Component* cmp, const Kiva::Type& type,
                                                                bool includeInactive);
    static Kiva::Component* GetComponentOfDirectChildren(const Kiva::Component* cmp, const Kiva::Type& componentType);
    static bool GetComponentsOfDirectChildren(const Kiva::Component* cmp, const Kiva::Type& componentType,
                                              ComponentList& list);
    static std::optional<ComponentList> GetComponentsOfDirectChildren(const Kiva::Component* cmp,
                                                                      const Kiva::Type& componentType);
    static Kiva::Transform* FindDeepChild(const Kiva::Component* cmp, std::string_view childName,
                                          bool needActive = false);

    template <class T> static T* GetComponentOfParent(const Kiva::Component* cmp) {
        return TransformExt::GetComponentOfParent<T>(XF(cmp));
    }
    template <class T> static bool GetComponentsOfParent(const Kiva::Component* cmp, bool includeInactive, std::vector<T*>& results) {
        return TransformExt::GetComponentsOfParent<T>(XF(cmp), includeInactive, results);
    }
    template <class T> static std::optional<std::vector<T*>> GetComponentsOfParent(const Kiva::Component* cmp, bool includeInactive) {
        return TransformExt::GetComponentsOfParent<T>(XF(cmp), includeInactive);
    }
    template <class T> static T* GetComponentOfChildren(const Kiva::Component* cmp, bool includeInactive) {
        return TransformExt::GetComponentOfChildren<T>(XF(cmp), includeInactive);
    }
    template <class T> static bool GetComponentsOfChildren(const Kiva::Component* cmp, bool includeInactive, std::vector<T*>& results) {
        return TransformExt::GetComponentsOfChildren<T>(XF(cmp), includeInactive, results);
    }
    template <class T> static std::optional<std::vector<T*>> GetComponentsOfChildren(const Kiva::Component* cmp, bool includeInactive) {
        return TransformExt::GetComponentsOfChildren<T>(XF(cmp), includeInactive);
    }
    template <class T> static T* GetComponentOfDirectChildren(const Kiva::Component* cmp) {
        return TransformExt::GetComponentOfDirectChildren<T>(XF(cmp));
    }
    template <class T> static bool GetComponentsOfDirectChildren(const Kiva::Component* cmp, std::vector<T*>& list) {
        return TransformExt::GetComponentsOfDirectChildren<T>(XF(cmp), list);
    }
    template <class T> static std::optional<std::vector<T*>> GetComponentsOfDirectChildren(const Kiva::Component* cmp) {
        return TransformExt::GetComponentsOfDirectChildren<T>(XF(cmp));
    }

    // Activates or deactivates the object that holds cmp.
    static void SetActive(const Kiva::Component* cmp, bool active);
    // With `inHierarchy`, whether the object is active in the hierarchy; else its own flag.
    static bool IsActive(const Kiva::Component* cmp, bool inHierarchy);
    static Kiva::Transform* GetXFParent(const Kiva::Component* cmp);
    // Re-parents cmp's transform; a missing parent moves it to the top level.
    static void SetXFParent(const Kiva::Component* cmp, Kiva::Transform* parent, bool worldPositionStays);
    // Copies cmp's whole object under `newParent` (cmp's own parent when
    // missing), keeping local values, and returns the copy's component that
    // corresponds to cmp; null when the engine made no copy.
    static Kiva::Component* CloneGameObject(const Kiva::Component* cmp, Kiva::Transform* newParent = nullptr);
    template <class T>
    static T* CloneGameObject(const T* cmp, Kiva::Transform* newParent = nullptr) {
        return dynamic_cast<T*>(CloneGameObject(static_cast<const Kiva::Component*>(cmp), newParent));
    }
    // Marks the top ancestor of cmp's transform to survive scene loads.
    static void DontAutoDestroy(const Kiva::Component* cmp);

private:
    static const Kiva::Transform* XF(const Kiva::Component* cmp) {
        return Kiva::IsMissing(cmp) ? nullptr : cmp->GetTransform();
    }
};

}  // namespace Zu::Vantor
