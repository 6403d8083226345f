#pragma once
// SceneObject: a node of a scene. It has a transform (always its first
// component), further components, an active flag, a layer and a tag.
//
// Ownership: the engine owns every scene object. Create returns a pointer that
// stays valid until the object is destroyed (at the end of the frame in which
// Destroy was called); keep a Ref<SceneObject> across frames.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace Kiva {

class Transform;
class RectTransform;
struct SceneHandle;

class SceneObject final : public Object {
public:
    // A new top-level object in the active scene, active, with a Transform
    // (or a RectTransform when `withRectTransform`).
    static SceneObject* Create(std::string_view name = "New Object", bool withRectTransform = false);

    void SetName(std::string_view name) override;  // components share the name

    Transform* GetTransform() const { return transform_; }
    RectTransform* GetRectTransform() const;

    // Adds a component. When the object is active in the hierarchy the
    // component wakes inside this call (Awake, then OnEnable); Start runs
    // before its first Update. Adding a RectTransform replaces the Transform.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // Adds a component of a registered type by descriptor; null (and an error
    // line) when the type cannot be created.
    Component* AddComponent(const Type& type);

    template <class T> T* GetComponent() const;
    Component* GetComponent(const Type& type) const;
    template <class T> void GetComponents(std::vector<T*>& out) const;
    void GetComponents(const Type& type, std::vector<Component*>& out) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    Component* GetComponentInParent(const Type& type, bool includeInactive = false) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    Component* GetComponentInChildren(const Type& type, bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    void GetComponentsInChildren(const Type& type, std::vector<Component*>& out, bool includeInactive = false) const;
    template <class T> void GetComponentsInParent(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool IsActiveSelf() const { return activeSelf_; }
    bool IsActiveInHierarchy() const { return activeInHierarchy_; }
    // Activation runs Awake (first time) / OnEnable or OnDisable on this
    // object and its descendants in hierarchy order; deactivation stops routines.
    void SetActive(bool active);

    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // The scene this object belongs to (the root's scene).
    SceneHandle GetScene() const;

    // Global finds over loaded scenes, objects that survive scene loads included.
    // Find: the first active object with this name.
    static SceneObject* Find(std::string_view name);
    static Component* FindFirstComponent(const Type& type, bool includeInactive = false);
    template <class T> static T* FindFirstComponent(bool includeInactive = false);
    template <class T> static std::vector<T*> FindComponents(bool includeInactive = false);
    static void FindComponents(const Type& type, std::vector<Component*>& out, bool includeInactive = false);

    // Path from the root, "Root/Child/Grandchild" (for error messages).
    std::string hierarchyPath() const;

    ~SceneObject() override;

private:
    friend class World;
    friend class RootList;
    friend class Transform;
    friend void KeepAcrossSceneLoads(SceneObject*);
    explicit SceneObject(std::string_view name);
    void AttachComponentOfClass(std::unique_ptr<Component> c, const class ComponentClass* cls);

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    int sceneId_ = 0;            // meaningful for roots; children read their root's
    int rootSlot_ = -1;          // index in its scene's root list while a root (World::AddRoot)
    int liveSlot_ = -1;          // index in the world's list of live objects
    int layer_ = 0;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when placed
    bool activationPending_ = false;  // marked active, its Awake/OnEnable pass not yet run
    bool persistentMark_ = false;     // survives scene loads whenever it is a top-level object
    bool destroying_ = false;         // its destruction is under way: no re-activation, no re-parenting
};

// Instantiate: copies `original`'s object (with children and components).
// Fields a file can set are copied; runtime fields start at their defaults;
// references into the copied subtree point into the copy. The copy is named
// "<name>(Clone)", placed under `parent` (or at top level in the active
// scene) and wakes inside the call when active. Null when the copy's own
// wake-up destroyed it.
SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
template <class T>
T* Instantiate(const T* originalComponent, Transform* parent = nullptr, bool worldPositionStays = false);

// Marks a top-level object (with its subtree) to survive scene loads. Called
// on a child it marks the child's root. Re-parenting keeps the mark.
void KeepAcrossSceneLoads(SceneObject* obj);

}  // namespace Kiva

#include "engine/scene/SceneObject.inl"
