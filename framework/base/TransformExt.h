#pragma once
// TransformExt: operations on a transform — ancestry, a breadth-first search
// for a child by name or path, hierarchy paths, component searches up and
// down the hierarchy, position/scale/layout-rectangle setters and copying of
// local values.
//
// A missing transform (null or destroyed) makes every operation do nothing
// and return null, false, zero or an empty result; nothing is logged. Every
// component search exists with a type descriptor and as a template on T;
// both behave alike. Main thread only (FindDeepChild shares one queue and is
// not re-entrant).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/core/TypeInfo.h"

namespace Zu::Vantor {

class TransformExt {
public:
    using ComponentList = std::vector<Kiva::Component*>;

    // Searches ------------------------------------------------------------

    // The nearest matching component of the parent or an ancestor (never xf
    // itself); null when xf has no parent. Inactive objects are skipped.
    static Kiva::Component* GetComponentOfParent(const Kiva::Transform* xf, const Kiva::Type& type);
    // Appends the matches of the parent and its ancestors to `results`;
    // false (nothing added) when xf or its parent is missing.
    static bool GetComponentsOfParent(const Kiva::Transform* xf, const Kiva::Type& type, bool includeInactive,
                                      ComponentList& results);
    // A new list of those matches; nullopt when there are none or xf or its parent is missing.
    static std::optional<ComponentList> GetComponentsOfParent(const Kiva::Transform* xf, const Kiva::Type& type,
                                                              bool includeInactive);

    // Each direct child in order, the child's subtree (the child first); xf
    // itself is never searched. The first match, or null.
    static Kiva::Component* GetComponentOfChildren(const Kiva::Transform* xf, const Kiva::Type& type,
                                                   bool includeInactive);
    // Appends every match of the children's subtrees, child by child; false for a missing xf.
    static bool GetComponentsOfChildren(const Kiva::Transform* xf, const Kiva::Type& type, bool includeInactive,
                                        ComponentList& results);
    // A new list of those matches; nullopt when nothing matched.
    static std::optional<ComponentList> GetComponentsOfChildren(const Kiva::Transform* xf, const Kiva::Type& type,
                                                                bool includeInactive);

    // The direct children in order, only the child object itself.
    static Kiva::Component* GetComponentOfDirectChildren(const Kiva::Transform* xf, const Kiva::Type& componentType);
    // Appends the match of each direct child that has one; false for a missing xf.
    static bool GetComponentsOfDirectChildren(const Kiva::Transform* xf, const Kiva::Type& componentType,
                                              ComponentList& list);
    // A new (possibly empty) list; nullopt only for a missing xf.
    static std::optional<ComponentList> GetComponentsOfDirectChildren(const Kiva::Transform* xf,
                                                                      const Kiva::Type& componentType);

    // Breadth-first search below xf (xf excluded) for a child named
    // `childName`, or, when the text holds "/", for the descendant whose
    // path relative to xf equals it. With `needActive`, objects inactive in
    // the hierarchy are skipped together with their subtrees. Of two matches
    // the shallower wins, at equal depth the one met first.
    static Kiva::Transform* FindDeepChild(const Kiva::Transform* xf, std::string_view childName,
                                          bool needActive = false);

    template <class T> static T* GetComponentOfParent(const Kiva::Transform* xf);
    template <class T> static bool GetComponentsOfParent(const Kiva::Transform* xf, bool includeInactive, std::vector<T*>& results);
    template <class T> static std::optional<std::vector<T*>> GetComponentsOfParent(const Kiva::Transform* xf, bool includeInactive);
    template <class T> static T* GetComponentOfChildren(const Kiva::Transform* xf, bool includeInactive);
    template <class T> static bool GetComponentsOfChildren(const Kiva::Transform* xf, bool includeInactive, std::vector<T*>& results);
    template <class T> static std::optional<std::vector<T*>> GetComponentsOfChildren(const Kiva::Transform* xf, bool includeInactive);
    template <class T> static T* GetComponentOfDirectChildren(const Kiva::Transform* xf);
    template <class T> static bool GetComponentsOfDirectChildren(const Kiva::Transform* xf, std::vector<T*>& list);
    template <class T> static std::optional<std::vector<T*>> GetComponentsOfDirectChildren(const Kiva::Transform* xf);

    // Ancestry and paths ----------------------------------------------------

    // True when `ancestor` is `child` itself or one of its parents.
    static bool IsAncestor(const Kiva::Transform* child, const Kiva::Transform* ancestor);
    // Both present and IsAncestor(child, ancestor).
    static bool IsDescendant(const Kiva::Transform* ancestor, const Kiva::Transform* child);
    // The top-most ancestor; `child` itself when it has no parent.
    static Kiva::Transform* GetTopAncestor(const Kiva::Transform* child);
    // Names joined with "/": from the child of `root` down to xf ("" when
    // root is xf, nullopt when root is not above xf), or from the top-most
    // ancestor when root is missing. Nullopt for a missing xf.
    static std::optional<std::string> GetPathInHierarchy(const Kiva::Transform* xf, const Kiva::Transform* root = nullptr);

    // Setters and copies ----------------------------------------------------

    static void SetPositionZ(Kiva::Transform* xf, float z, bool isLocal);
    static void SetPositionXY(Kiva::Transform* xf, float x, float y, bool isLocal);
    static void SetLocalUniformScale(Kiva::Transform* xf, float scale);
    static void SetLocalScaleX(Kiva::Transform* xf, float scaleX);
    // Local position 0, rotation identity, scale 1.
    static void ResetValues(Kiva::Transform* xf);
    // Copies the local scale; then the rectangle layout (pivot, anchors,
    // offsets) when both are layout rectangles, else local position and rotation.
    static void CopyTransformLocalValues(Kiva::Transform* target, const Kiva::Transform* other);

    // Layout rectangles -----------------------------------------------------

    // Width and height of the rectangle's rect; (0, 0) when missing.
    static Kiva::Vector2 GetRectSize(const Kiva::RectTransform* rectXF);
    // The parent's rect size when the parent is a layout rectangle, else (0, 0).
    static Kiva::Vector2 GetRectParentSize(const Kiva::RectTransform* rectXF);
    // Sets the size delta so that the rectangle ends up `size` large whatever its anchors.
    static void SetRectSize(Kiva::RectTransform* rectXF, Kiva::Vector2 size);
    static void SetRectWidth(Kiva::RectTransform* rectXF, float width);
    static void SetRectHeight(Kiva::RectTransform* rectXF, float height);
    // Anchors (0, 0)-(1, 1), offsets 0: the rectangle fills its parent.
    static void SetAlignToParentRect(Kiva::RectTransform* rectXF);

private:
    template <class T>
    static std::vector<T*> Cast(const ComponentList& list);
};

template <class T>
std::vector<T*> TransformExt::Cast(const ComponentList& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    for (Kiva::Component* c : list)
        if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

template <class T>
T* TransformExt::GetComponentOfParent(const Kiva::Transform* xf) {
    return dynamic_cast<T*>(GetComponentOfParent(xf, Kiva::TypeOf<T>()));
}

template <class T>
bool TransformExt::GetComponentsOfParent(const Kiva::Transform* xf, bool includeInactive, std::vector<T*>& results) {
    ComponentList found;
    if (!GetComponentsOfParent(xf, Kiva::TypeOf<T>(), includeInactive, found)) return false;
    for (T* t : Cast<T>(found)) results.push_back(t);
    return true;
}

template <class T>
std::optional<std::vector<T*>> TransformExt::GetComponentsOfParent(const Kiva::Transform* xf, bool includeInactive) {
    auto found = GetComponentsOfParent(xf, Kiva::TypeOf<T>(), includeInactive);
    if (!found) return std::nullopt;
    return Cast<T>(*found);
}

template <class T>
T* TransformExt::GetComponentOfChildren(const Kiva::Transform* xf, bool includeInactive) {
    return dynamic_cast<T*>(GetComponentOfChildren(xf, Kiva::TypeOf<T>(), includeInactive));
}

template <class T>
bool TransformExt::GetComponentsOfChildren(const Kiva::Transform* xf, bool includeInactive, std::vector<T*>& results) {
    ComponentList found;
    if (!GetComponentsOfChildren(xf, Kiva::TypeOf<T>(), includeInactive, found)) return false;
    for (T* t : Cast<T>(found)) results.push_back(t);
    return true;
}

template <class T>
std::optional<std::vector<T*>> TransformExt::GetComponentsOfChildren(const Kiva::Transform* xf, bool includeInactive) {
    auto found = GetComponentsOfChildren(xf, Kiva::TypeOf<T>(), includeInactive);
    if (!found) return std::nullopt;
    return Cast<T>(*found);
}

template <class T>
T* TransformExt::GetComponentOfDirectChildren(const Kiva::Transform* xf) {
    return dynamic_cast<T*>(GetComponentOfDirectChildren(xf, Kiva::TypeOf<T>()));
}

template <class T>
bool TransformExt::GetComponentsOfDirectChildren(const Kiva::Transform* xf, std::vector<T*>& list) {
    ComponentList found;
    if (!GetComponentsOfDirectChildren(xf, Kiva::TypeOf<T>(), found)) return false;
    for (T* t : Cast<T>(found)) list.push_back(t);
    return true;
}

template <class T>
std::optional<std::vector<T*>> TransformExt::GetComponentsOfDirectChildren(const Kiva::Transform* xf) {
    auto found = GetComponentsOfDirectChildren(xf, Kiva::TypeOf<T>());
    if (!found) return std::nullopt;
    return Cast<T>(*found);
}

}  // namespace Zu::Vantor
