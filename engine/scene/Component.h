#pragma once
// Component: a piece of behaviour or data attached to one scene object.
// Behaviour: a component with an enabled flag.
//
// Components are owned by their scene object; add them with
// SceneObject::AddComponent<T>() and remove them with Object::Destroy.
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace Kiva {

class SceneObject;
class Transform;
class ComponentClass;

class Component : public Object {
public:
    SceneObject* GetSceneObject() const { return owner_; }
    Transform* GetTransform() const;
    // The owning object's name (components share it).
    void SetName(std::string_view name) override;

    template <class T> T* GetComponent() const;
    Component* GetComponent(const Type& type) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> void GetComponents(std::vector<T*>& out) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> bool TryGetComponent(T*& out) const;

    bool CompareTag(std::string_view tag) const;

    bool HasAwoken() const { return awoken_; }
    bool HasStarted() const { return started_; }
    // Woken and enabled on an object active in the hierarchy (OnEnable has run).
    bool IsEnabledInHierarchy() const { return enabledCalled_; }
    const ComponentClass* Class() const { return class_; }

    // Lifecycle hooks, called by the engine (the lifecycle table in
    // ScriptBehaviour.h gives the order). Engine components override the few
    // they need.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnParentChanged() {}
    // The object's rectangle was laid out again (its own setters, or its
    // parent's rectangle changed): graphics rebuild their meshes from it.
    virtual void OnRectTransformDimensionsChange() {}

protected:
    Component();

private:
    friend class SceneObject;
    friend class World;
    friend class Behaviour;
    friend class ScriptBehaviour;
    // What the engine must know of the dynamic type on its hot paths (waking,
    // disabling, destroying), set by the constructors so no cast is needed.
    enum KindBits : unsigned char { kKindBehaviour = 1 << 0, kKindScript = 1 << 1 };
    unsigned char kind_ = 0;
    SceneObject* owner_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroying_ = false;     // its destruction is under way (hooks may be running)
    bool destroyHooked_ = false;  // OnDestroy has been called
    const ComponentClass* class_ = nullptr;  // how to copy it; which hooks it overrides
    int creationOrder_ = 0;
    // Where the world lists it, so that removal takes constant time: its index
    // in the update, late-update and fixed-update lists (-1: not listed) and
    // in the start list of generation startGen_ (World::Unlist).
    int listSlot_[3] = {-1, -1, -1};
    int startSlot_ = -1;
    unsigned startGen_ = 0;
};

class Behaviour : public Component {
public:
    Behaviour() { kind_ |= kKindBehaviour; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object is active in the hierarchy.
    bool IsEnabledAndActive() const;

private:
    friend class World;
    bool enabled_ = true;
};

}  // namespace Kiva
