#pragma once
// Template members of SceneObject and Component. Included by SceneObject.h.
#include "engine/scene/ComponentClass.h"
#include "engine/scene/Transform.h"

namespace Kiva {

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from Kiva::Component");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponentOfClass(std::move(c), &ClassOf<T>());
    return raw;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        SceneObject* o = t->GetSceneObject();
        if (!includeInactive && !o->IsActiveInHierarchy()) continue;
        if (T* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponentsInParent(std::vector<T*>& out, bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        SceneObject* o = t->GetSceneObject();
        if (!includeInactive && !o->IsActiveInHierarchy()) continue;
        o->GetComponents<T>(out);
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !IsActiveInHierarchy()) return nullptr;
    if (T* c = GetComponent<T>()) return c;
    for (Transform* child : transform_->children())
        if (T* c = child->GetSceneObject()->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !IsActiveInHierarchy()) return;
    GetComponents<T>(out);
    for (Transform* child : transform_->children()) child->GetSceneObject()->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* SceneObject::FindFirstComponent(bool includeInactive) {
    return dynamic_cast<T*>(FindFirstComponent(TypeOf<T>(), includeInactive));
}

template <class T>
std::vector<T*> SceneObject::FindComponents(bool includeInactive) {
    std::vector<Component*> found;
    FindComponents(TypeOf<T>(), found, includeInactive);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(dynamic_cast<T*>(c));
    return out;
}

// Component forwarding ------------------------------------------------------

template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInParent(bool inc) const { return owner_->GetComponentInParent<T>(inc); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return owner_->GetComponentInChildren<T>(inc); }
template <class T> void Component::GetComponents(std::vector<T*>& out) const { owner_->GetComponents<T>(out); }
template <class T> void Component::GetComponentsInChildren(std::vector<T*>& out, bool inc) const { owner_->GetComponentsInChildren<T>(out, inc); }
template <class T> bool Component::TryGetComponent(T*& out) const { out = owner_->GetComponent<T>(); return out != nullptr; }

template <class T>
T* Instantiate(const T* originalComponent, Transform* parent, bool worldPositionStays) {
    if (!originalComponent) return nullptr;
    const Component* oc = originalComponent;
    SceneObject* copy = Instantiate(oc->GetSceneObject(), parent, worldPositionStays);
    if (!copy) return nullptr;
    // The copy's component at the same index as the original's.
    const auto& src = oc->GetSceneObject()->components();
    for (std::size_t i = 0; i < src.size() && i < copy->components().size(); ++i)
        if (src[i].get() == oc) return dynamic_cast<T*>(copy->components()[i].get());
    return copy->GetComponent<T>();
}

}  // namespace Kiva
