/*
 * Searches a transform hierarchy for components, ancestors and descendants, and sets positions,
 * scales and layout rectangles. The component searches that return an optional list run the
 * appending overload on a fresh list, and that overload's result tells only whether the search
 * could start. FindDeepChild uses GetPathInHierarchy when it is given a path, and keeps its
 * pending nodes in a queue shared between calls. The size, width and height setters all take the
 * parent's size from GetRectParentSize and turn the wanted size into a size delta.
 */
#include "framework/base/TransformExt.h"

#include <deque>

#include "engine/scene/SceneObject.h"

namespace Zu::Vantor {
namespace {

bool Missing(const Kiva::Object* o) { return Kiva::IsMissing(o); }

// Shared by every FindDeepChild call so that a search allocates nothing once
// the queue has grown; empty between calls.
std::deque<const Kiva::Transform*>& s_queue_FindDeepChild() {
    static std::deque<const Kiva::Transform*> queue;
    return queue;
}

void AppendParentMatches(const Kiva::Transform* xf, const Kiva::Type& type, bool includeInactive,
                         TransformExt::ComponentList& out) {
    for (const Kiva::Transform* t = xf->parent(); t; t = t->parent()) {
        Kiva::SceneObject* o = t->GetSceneObject();
        // The climb goes on past an inactive object instead of stopping, because an object above
        // it may still be active.
        if (!includeInactive && !o->IsActiveInHierarchy()) continue;
        o->GetComponents(type, out);
    }
}

}  // namespace

Kiva::Component* TransformExt::GetComponentOfParent(const Kiva::Transform* xf, const Kiva::Type& type) {
    if (Missing(xf) || Missing(xf->parent())) return nullptr;
    // Starting the engine's upward search at the parent object is what leaves xf itself out.
    return xf->parent()->GetSceneObject()->GetComponentInParent(type);
}

bool TransformExt::GetComponentsOfParent(const Kiva::Transform* xf, const Kiva::Type& type, bool includeInactive,
                                         ComponentList& results) {
    if (Missing(xf) || Missing(xf->parent())) return false;
    AppendParentMatches(xf, type, includeInactive, results);
    // True means that the search ran, not that it found something; matches are added behind
    // whatever the list already held.
    return true;
}

std::optional<TransformExt::ComponentList> TransformExt::GetComponentsOfParent(const Kiva::Transform* xf,
                                                                               const Kiva::Type& type,
                                                                               bool includeInactive) {
    ComponentList found;
    // A search that could not start and one without a match both end in nullopt, so a returned
    // list has at least one element.
    if (!GetComponentsOfParent(xf, type, includeInactive, found) || found.empty()) return std::nullopt;
    return found;
}

Kiva::Component* TransformExt::GetComponentOfChildren(const Kiva::Transform* xf, const Kiva::Type& type,
                                                      bool includeInactive) {
    if (Missing(xf)) return nullptr;
    // The first child's whole subtree is searched before the second child is looked at, so a match
    // deep under the first child wins over one on the second child itself.
    for (const Kiva::Transform* child : xf->children())
        if (Kiva::Component* c = child->GetSceneObject()->GetComponentInChildren(type, includeInactive)) return c;
    return nullptr;
}

bool TransformExt::GetComponentsOfChildren(const Kiva::Transform* xf, const Kiva::Type& type, bool includeInactive,
                                           ComponentList& results) {
    if (Missing(xf)) return false;
    // The same list is passed for each child, so the loop depends on GetComponentsInChildren
    // adding to it rather than replacing its content.
    for (const Kiva::Transform* child : xf->children())
        child->GetSceneObject()->GetComponentsInChildren(type, results, includeInactive);
    return true;
}

std::optional<TransformExt::ComponentList> TransformExt::GetComponentsOfChildren(const Kiva::Transform* xf,
                                                                                 const Kiva::Type& type,
                                                                                 bool includeInactive) {
    ComponentList found;
    if (!GetComponentsOfChildren(xf, type, includeInactive, found) || found.empty()) return std::nullopt;
    return found;
}

Kiva::Component* TransformExt::GetComponentOfDirectChildren(const Kiva::Transform* xf,
                                                            const Kiva::Type& componentType) {
    if (Missing(xf)) return nullptr;
    // There is no includeInactive parameter here and no activity test in the loop; grandchildren
    // are not visited.
    for (const Kiva::Transform* child : xf->children())
        if (Kiva::Component* c = child->GetSceneObject()->GetComponent(componentType)) return c;
    return nullptr;
}

bool TransformExt::GetComponentsOfDirectChildren(const Kiva::Transform* xf, const Kiva::Type& componentType,
                                                 ComponentList& list) {
    if (Missing(xf)) return false;
    // GetComponent yields one component per child, so a child that carries two matches still adds
    // a single entry.
    for (const Kiva::Transform* child : xf->children())
        if (Kiva::Component* c = child->GetSceneObject()->GetComponent(componentType)) list.push_back(c);
    return true;
}

std::optional<TransformExt::ComponentList> TransformExt::GetComponentsOfDirectChildren(
    const Kiva::Transform* xf, const Kiva::Type& componentType) {
    ComponentList found;
    // No empty() test here, unlike in the parent and subtree versions: a caller can tell a missing
    // xf (nullopt) from children without a match (empty list).
    if (!GetComponentsOfDirectChildren(xf, componentType, found)) return std::nullopt;
    return found;
}

// Nodes leave the queue at the front and their children join at the back, which gives the level
// order. In name mode the children of each non-matching node are queued; in path mode a branch is
// followed only while its path is a prefix of childName. For "A/B", child A has the path "A", so
// its children are queued, and B then yields "A/B" and is returned.
Kiva::Transform* TransformExt::FindDeepChild(const Kiva::Transform* xf, std::string_view childName, bool needActive) {
    if (Missing(xf) || childName.empty()) return nullptr;
    const bool pathMode = childName.find('/') != std::string_view::npos;
    auto& queue = s_queue_FindDeepChild();
    queue.clear();
    // In path mode, a direct child whose name does not begin the text cannot lie on the path, so
    // its subtree is dropped before any path string is built.
    for (const Kiva::Transform* child : xf->children())
        if (!pathMode || childName.starts_with(child->Name())) queue.push_back(child);

    const Kiva::Transform* result = nullptr;
    while (!queue.empty()) {
        const Kiva::Transform* node = queue.front();
        queue.pop_front();
        // Skipped before its children are queued, which is what leaves out the whole subtree.
        if (needActive && !node->GetSceneObject()->IsActiveInHierarchy()) continue;
        if (!pathMode) {
            if (node->Name() == childName) {
                result = node;
                break;
            }
            for (const Kiva::Transform* c : node->children()) queue.push_back(c);
            continue;
        }
        // The path is rebuilt from the parent links for each node, so the queue needs to hold
        // nothing but transforms.
        const std::optional<std::string> path = GetPathInHierarchy(node, xf);
        if (!path) continue;
        if (*path == childName) {
            result = node;
            break;
        }
        // The prefix test compares characters, not whole names. For "Arm2/Hand" a child "Arm"
        // passes as well, but its own children give paths such as "Arm/Hand", which are neither
        // equal to the text nor a prefix of it, so that branch ends one level down.
        if (childName.starts_with(*path))
            for (const Kiva::Transform* c : node->children()) queue.push_back(c);
    }
    // A match leaves the loop with nodes still queued; dropping them keeps the shared queue from
    // holding transform pointers after the call.
    queue.clear();
    return const_cast<Kiva::Transform*>(result);
}

bool TransformExt::IsAncestor(const Kiva::Transform* child, const Kiva::Transform* ancestor) {
    if (Missing(ancestor) || Missing(child)) return false;
    for (const Kiva::Transform* t = child; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

bool TransformExt::IsDescendant(const Kiva::Transform* ancestor, const Kiva::Transform* child) {
    return !Missing(ancestor) && !Missing(child) && IsAncestor(child, ancestor);
}

Kiva::Transform* TransformExt::GetTopAncestor(const Kiva::Transform* child) {
    if (Missing(child)) return nullptr;
    const Kiva::Transform* t = child;
    while (t->parent()) t = t->parent();
    return const_cast<Kiva::Transform*>(t);
}

// Collects the transforms from xf upwards and joins their names in reverse. With B under A under
// root, the chain is B, A and the result "A/B".
std::optional<std::string> TransformExt::GetPathInHierarchy(const Kiva::Transform* xf, const Kiva::Transform* root) {
    if (Missing(xf)) return std::nullopt;
    const bool toTop = Missing(root);
    if (!toTop && root == xf) return std::string();
    std::vector<const Kiva::Transform*> chain;
    const Kiva::Transform* t = xf;
    // Stops at root without adding it, or runs off the top with t null. With a root given, a null
    // t therefore means that the climb never met it.
    for (; t && (toTop || t != root); t = t->parent()) chain.push_back(t);
    if (!toTop && t != root) return std::nullopt;  // root is not above xf
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) path.push_back('/');
        path += (*it)->Name();
    }
    return path;
}

// The whole vector is read, changed in z and written back in the same space, so x and y keep their
// values there.
void TransformExt::SetPositionZ(Kiva::Transform* xf, float z, bool isLocal) {
    if (Missing(xf)) return;
    if (isLocal) {
        Kiva::Vector3 p = xf->localPosition();
        p.z = z;
        xf->SetLocalPosition(p);
    } else {
        Kiva::Vector3 p = xf->position();
        p.z = z;
        xf->SetPosition(p);
    }
}

void TransformExt::SetPositionXY(Kiva::Transform* xf, float x, float y, bool isLocal) {
    if (Missing(xf)) return;
    if (isLocal) {
        // z is read in the space that is written; mixing local and world values would move the
        // transform in depth whenever its parent is offset.
        xf->SetLocalPosition({x, y, xf->localPosition().z});
    } else {
        xf->SetPosition({x, y, xf->position().z});
    }
}

void TransformExt::SetLocalUniformScale(Kiva::Transform* xf, float scale) {
    if (Missing(xf)) return;
    xf->SetLocalScale({scale, scale, scale});
}

void TransformExt::SetLocalScaleX(Kiva::Transform* xf, float scaleX) {
    if (Missing(xf)) return;
    Kiva::Vector3 s = xf->localScale();
    s.x = scaleX;
    xf->SetLocalScale(s);
}

void TransformExt::ResetValues(Kiva::Transform* xf) {
    if (Missing(xf)) return;
    xf->SetLocalPosition({0.0f, 0.0f, 0.0f});
    // The scalar part is the first argument, which makes 1, 0, 0, 0 the identity.
    xf->SetLocalRotation(Kiva::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    xf->SetLocalScale({1.0f, 1.0f, 1.0f});
}

void TransformExt::CopyTransformLocalValues(Kiva::Transform* target, const Kiva::Transform* other) {
    if (Missing(target) || Missing(other)) return;
    target->SetLocalScale(other->localScale());
    auto* targetRect = dynamic_cast<Kiva::RectTransform*>(target);
    auto* otherRect = dynamic_cast<const Kiva::RectTransform*>(other);
    // The layout is copied only if both are layout rectangles. With just one, the other branch
    // runs and does not set pivot or anchors; in the layout branch the local rotation of target is
    // left as it was.
    if (targetRect && otherRect) {
        targetRect->SetPivot(otherRect->pivot());
        targetRect->SetAnchorMin(otherRect->anchorMin());
        targetRect->SetAnchorMax(otherRect->anchorMax());
        targetRect->SetOffsetMin(otherRect->offsetMin());
        targetRect->SetOffsetMax(otherRect->offsetMax());
    } else {
        target->SetLocalPosition(other->localPosition());
        target->SetLocalRotation(other->localRotation());
    }
}

Kiva::Vector2 TransformExt::GetRectSize(const Kiva::RectTransform* rectXF) {
    if (Missing(rectXF)) return {0.0f, 0.0f};
    const Kiva::Rect r = rectXF->rect();
    return {r.width, r.height};
}

Kiva::Vector2 TransformExt::GetRectParentSize(const Kiva::RectTransform* rectXF) {
    if (Missing(rectXF)) return {0.0f, 0.0f};
    // The cast gives null both for a transform without a parent and for a parent of another kind,
    // so both cases return the zero size.
    const auto* parent = dynamic_cast<const Kiva::RectTransform*>(rectXF->parent());
    if (!parent) return {0.0f, 0.0f};
    const Kiva::Rect r = parent->rect();
    return {r.width, r.height};
}

void TransformExt::SetRectSize(Kiva::RectTransform* rectXF, Kiva::Vector2 size) {
    if (Missing(rectXF)) return;
    const Kiva::Vector2 parentSize = GetRectParentSize(rectXF);
    const Kiva::Vector2 anchorSpan = rectXF->anchorMax() - rectXF->anchorMin();
    // The size delta is what the rectangle has beyond the part of the parent its anchors span. In
    // a parent 800 wide with anchors at 0.25 and 0.75, that part is 400, so a wanted width of 300
    // gives -100. When the anchors coincide or there is no layout parent, the product is 0 and the
    // delta equals the size.
    rectXF->SetSizeDelta({size.x - parentSize.x * anchorSpan.x, size.y - parentSize.y * anchorSpan.y});
}

void TransformExt::SetRectWidth(Kiva::RectTransform* rectXF, float width) {
    if (Missing(rectXF)) return;
    const float parentWidth = GetRectParentSize(rectXF).x;
    const float span = rectXF->anchorMax().x - rectXF->anchorMin().x;
    // The formula of SetRectSize on one axis; the y delta is read back and passed through
    // unchanged.
    rectXF->SetSizeDelta({width - parentWidth * span, rectXF->sizeDelta().y});
}

void TransformExt::SetRectHeight(Kiva::RectTransform* rectXF, float height) {
    if (Missing(rectXF)) return;
    const float parentHeight = GetRectParentSize(rectXF).y;
    const float span = rectXF->anchorMax().y - rectXF->anchorMin().y;
    // A height of 500 in a parent 600 high with anchors at 0 and 1 gives 500 - 600 * 1 = -100.
    rectXF->SetSizeDelta({rectXF->sizeDelta().x, height - parentHeight * span});
}

void TransformExt::SetAlignToParentRect(Kiva::RectTransform* rectXF) {
    if (Missing(rectXF)) return;
    rectXF->SetAnchorMin({0.0f, 0.0f});
    rectXF->SetAnchorMax({1.0f, 1.0f});
    rectXF->SetOffsetMin({0.0f, 0.0f});
    rectXF->SetOffsetMax({0.0f, 0.0f});
}

}  // namespace Zu::Vantor
