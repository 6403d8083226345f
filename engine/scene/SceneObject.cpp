/*
 * Implements the scene node: component lookup, activation, global finds and survival across scene
 * loads. Components are owned by the object's own list, but creation, attachment and waking go
 * through World, which also knows the scene of each root. Lookups walk the Transform tree and skip
 * components marked destroyed, since these stay in the list for a while. Global finds let World
 * walk the loaded objects and stop it by returning false from the callback.
 */
#include "engine/scene/SceneObject.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "internal/World.h"

namespace Kiva {

SceneObject::SceneObject(std::string_view name) : Object(name) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string_view name, bool withRectTransform) {
    World& w = World::Get();
    return w.NewObject(name, withRectTransform, w.activeScene, true);
}

// The qualified call avoids virtual dispatch, so a SetName override in a component is not run
// here.
void SceneObject::SetName(std::string_view name) {
    Object::SetName(name);
    for (auto& c : components_) c->Object::SetName(name);
}

// Null when the object has a plain Transform.
RectTransform* SceneObject::GetRectTransform() const { return dynamic_cast<RectTransform*>(transform_); }

void SceneObject::AttachComponentOfClass(std::unique_ptr<Component> c, const ComponentClass* cls) {
    World::Get().AttachComponent(this, std::move(c), cls);
}

Component* SceneObject::AddComponent(const Type& type) {
    const ComponentClass* cls = ComponentRegistry::FindByType(type);
    if (!cls || !cls->create) {
        Log::Error("AddComponent: type '" + type.name + "' is not a registered creatable component");
        return nullptr;
    }
    auto c = cls->create();
    // Taken before the move, because ownership passes to the object while the caller still needs
    // the pointer.
    Component* raw = c.get();
    World::Get().AttachComponent(this, std::move(c), cls);
    return raw;
}

// The first match in list order wins, so with two components of one type the one earlier in the
// list is returned.
Component* SceneObject::GetComponent(const Type& type) const {
    for (const auto& c : components_)
        if (!c->IsDestroyed() && type.IsInstance(c.get())) return c.get();
    return nullptr;
}

void SceneObject::GetComponents(const Type& type, std::vector<Component*>& out) const {
    for (const auto& c : components_)
        if (!c->IsDestroyed() && type.IsInstance(c.get())) out.push_back(c.get());
}

// Starts at this object itself. An inactive object is skipped but the climb goes on, so an
// inactive child can still find a component on its active parent.
Component* SceneObject::GetComponentInParent(const Type& type, bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        SceneObject* o = t->GetSceneObject();
        if (!includeInactive && !o->IsActiveInHierarchy()) continue;
        if (Component* c = o->GetComponent(type)) return c;
    }
    return nullptr;
}

// Depth first: with children A and B, a match deep under A is returned before one on B itself.
// Unlike the search through parents, an inactive object cuts off its whole subtree.
Component* SceneObject::GetComponentInChildren(const Type& type, bool includeInactive) const {
    if (!includeInactive && !IsActiveInHierarchy()) return nullptr;
    if (Component* c = GetComponent(type)) return c;
    for (Transform* child : transform_->children())
        if (Component* c = child->GetSceneObject()->GetComponentInChildren(type, includeInactive)) return c;
    return nullptr;
}

// Adds to `out` in the same depth-first order, parent before children, and does not clear it.
void SceneObject::GetComponentsInChildren(const Type& type, std::vector<Component*>& out, bool includeInactive) const {
    if (!includeInactive && !IsActiveInHierarchy()) return;
    GetComponents(type, out);
    for (Transform* child : transform_->children())
        child->GetSceneObject()->GetComponentsInChildren(type, out, includeInactive);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || IsDestroyed()) return;
    // Stored even for templates and staged objects, which return below without running a hook.
    activeSelf_ = active;
    World& w = World::Get();
    const int scene = w.SceneOf(this);
    if (scene == kAssetSceneHandle || scene == kNoSceneHandle) return;  // templates and staged objects never wake
    const Transform* p = transform_->parent();
    // A root has no parent to switch it off, so it counts as having an active one. Under an
    // inactive parent the flag changes, but the object stays inactive in the hierarchy.
    const bool parentActive = p ? p->GetSceneObject()->IsActiveInHierarchy() : true;
    w.RecomputeActive(this, parentActive);
}

SceneHandle SceneObject::GetScene() const { return SceneHandle{World::Get().SceneOf(this)}; }

SceneObject* SceneObject::Find(std::string_view name) {
    SceneObject* found = nullptr;
    World::Get().ForEachLoadedObject(
        [&](SceneObject* o) {
            if (o->Name() == name) {
                found = o;
                return false;
            }
            return true;
        },
        false);
    return found;
}

namespace {
// A global find's match: alive, of the type, and (unless inactive ones are
// wanted) not a disabled behaviour.
bool Qualifies(const Component* c, const Type& type, bool includeInactive) {
    if (c->IsDestroyed() || !type.IsInstance(c)) return false;
    if (includeInactive) return true;
    // Only behaviours have an enabled flag; other components, a Transform for instance, pass at
    // this point.
    auto* b = dynamic_cast<const Behaviour*>(c);
    return !b || b->enabled();
}
}  // namespace

// The first match in World's walking order, then in the object's component order. The inner return
// leaves the component loop and ends the walk together.
Component* SceneObject::FindFirstComponent(const Type& type, bool includeInactive) {
    Component* found = nullptr;
    World::Get().ForEachLoadedObject(
        [&](SceneObject* o) {
            for (const auto& c : o->components_) {
                if (!Qualifies(c.get(), type, includeInactive)) continue;
                found = c.get();
                return false;
            }
            return true;
        },
        includeInactive);
    return found;
}

void SceneObject::FindComponents(const Type& type, std::vector<Component*>& out, bool includeInactive) {
    World::Get().ForEachLoadedObject(
        [&](SceneObject* o) {
            for (const auto& c : o->components_)
                if (Qualifies(c.get(), type, includeInactive)) out.push_back(c.get());
            return true;
        },
        includeInactive);
}

// Built from the leaf up by putting each parent's name in front: "C", "B/C", "A/B/C". Without a
// transform the result is the bare name.
std::string SceneObject::hierarchyPath() const {
    std::string path = Name();
    for (const Transform* t = transform_ ? transform_->parent() : nullptr; t; t = t->parent())
        path = t->GetSceneObject()->Name() + "/" + path;
    return path;
}

void KeepAcrossSceneLoads(SceneObject* obj) {
    if (IsMissing(obj)) return;
    World& w = World::Get();
    if (w.SceneOf(obj) == kAssetSceneHandle) return;
    // Survival is a property of a whole top-level tree: a child marks its root.
    SceneObject* root = obj->GetTransform()->root()->GetSceneObject();
    // Set before the early return, so a root not yet in a scene carries the mark too.
    // Transform::SetParent reads it when a marked object becomes top-level again.
    root->persistentMark_ = true;
    if (w.SceneOf(root) == kPersistentSceneHandle || root->sceneId_ == kNoSceneHandle) return;
    // Removed before it is added, because a root has a single rootSlot_ and can be in only one
    // scene's list at a time.
    w.RemoveRoot(root);
    w.AddRoot(root, kPersistentSceneHandle);
}

}  // namespace Kiva
