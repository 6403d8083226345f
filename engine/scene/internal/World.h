#pragma once
// World: the engine's private registry of scene objects and scenes, and the
// lifecycle machinery (wake-up, activation, start pass, per-frame dispatch,
// deferred destruction). Only engine code includes this header.
#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Kiva {

class ComponentClass;
class ScriptBehaviour;

// Bits of Component::hookMask_.
enum HookBits : unsigned char {
    kHookUpdate = 1 << 0,
    kHookLateUpdate = 1 << 1,
    kHookFixedUpdate = 1 << 2,
};

// A scene's top-level objects in order. Each root knows its index, so a
// removal takes constant time: it leaves a hole, and the list closes its
// holes (one pass) the next time it is read. Do not hold items() across a
// call that may add or remove roots.
class RootList {
public:
    void Add(SceneObject* obj);
    void Remove(SceneObject* obj);  // no-op when `obj` is not in this list
    const std::vector<SceneObject*>& items() const {
        if (holes_ != 0) Close();
        return items_;
    }
    std::size_t size() const { return items_.size() - holes_; }
    bool empty() const { return size() == 0; }
    int IndexOf(const SceneObject* obj) const;  // 0 when not in the list
    void Move(SceneObject* obj, int index);     // clamped to the list
    void clear();

private:
    void Close() const;
    mutable std::vector<SceneObject*> items_;
    mutable std::size_t holes_ = 0;
};

struct SceneRecord {
    int handle = 0;
    std::string name;
    std::string path;
    int buildIndex = -1;
    bool isLoaded = false;
    RootList roots;
};

// Scene handles with special meaning.
inline constexpr int kPersistentSceneHandle = -1;  // objects that survive scene loads
inline constexpr int kAssetSceneHandle = -2;       // templates: never awake, never found
inline constexpr int kNoSceneHandle = 0;           // staged by a loader, not placed yet

class World {
public:
    static World& Get();

    // Objects -------------------------------------------------------------
    SceneObject* NewObject(std::string_view name, bool withRect, int sceneHandle, bool placeActive);
    void AddRoot(SceneObject* obj, int sceneHandle);
    // Loader support: link a staged child without hooks; place a staged tree
    // under `parent` (or as a root of `sceneHandle`) and wake it when active.
    void LinkChild(Transform* parent, Transform* child);
    // Loader support: room for `count` more objects, or children of `parent`
    // (growth stays geometric, so repeated loads do not copy each time).
    void ReserveObjects(std::size_t count) { Grow(liveObjects_, count); }
    void ReserveChildren(Transform* parent, std::size_t count) { Grow(parent->children_, count); }
    void PlaceStaged(SceneObject* root, Transform* parent, int sceneHandle);
    void SetEnabledFlag(Behaviour* b, bool enabled);  // no hooks (staged objects)
    void RemoveRoot(SceneObject* obj);
    int SceneOf(const SceneObject* obj) const;
    void AttachComponent(SceneObject* obj, std::unique_ptr<Component> c, const ComponentClass* cls);

    // Lifecycle -----------------------------------------------------------
    // Wakes and enables every component of `obj`'s subtree that is active.
    void ActivateTree(SceneObject* obj);
    void MarkActive(SceneObject* obj);
    void RunActivation(SceneObject* obj);
    void DeactivateTree(SceneObject* obj);
    void ActivateComponent(Component* c);
    void DisableComponent(Component* c);
    void RequestDestroy(Object* obj, float delay);
    void DestroyNow(Object* obj);
    void RecomputeActive(SceneObject* obj, bool parentActive);
    void NotifyParentChanged(Transform* t);

    // Frame phases ---------------------------------------------------------
    void StartPass();
    void FixedUpdatePass();
    void UpdatePass();
    void LateUpdatePass();
    void DestroyPass();
    void ApplicationPause(bool paused);
    void ApplicationFocus(bool focused);
    void ApplicationQuit();

    // Scenes --------------------------------------------------------------
    SceneRecord* FindScene(int handle);
    // `handle`: one taken from ReserveSceneHandle earlier, or 0 for a new one.
    SceneRecord& CreateScene(std::string name, std::string path, int handle = 0);
    // A handle for a scene that is built later (an asynchronous load).
    int ReserveSceneHandle() { return ++lastSceneHandle_; }
    void UnloadSceneObjects(SceneRecord& scene);
    void EraseScene(int handle);
    std::vector<std::unique_ptr<SceneRecord>>& Scenes() { return scenes_; }
    SceneRecord& PersistentScene() { return persistent_; }
    SceneRecord& AssetScene() { return assets_; }
    int activeScene = 0;

    // Visits loaded scenes' objects (persistent ones last) in hierarchy order;
    // stop by returning false.
    template <class F>
    void ForEachLoadedObject(F&& f, bool includeInactive);

    void Clear();  // destroys everything (Engine::Shutdown)
    std::size_t LiveObjectCount() const { return liveObjects_.size() - freeLiveSlots_.size(); }
    std::size_t UpdateListSize() const { return update_.size(); }

private:
    World();
    void CallHook(Component* c, void (Component::*hook)(), const char* what);
    static Behaviour* AsBehaviour(Component* c);  // the casts of the hot paths, without RTTI
    static ScriptBehaviour* AsScript(Component* c);
    void DestroyObjectTree(SceneObject* obj, bool runHooks);
    void GatherTree(SceneObject* obj, std::vector<Ref<SceneObject>>& out);
    void DestroyComponent(Component* c, bool runHooks);
    // Pushes handles to `obj`'s components (or children) onto scratch_ and
    // returns where they start; the caller pops them with PopScratch. Hooks run
    // while walking may free any of them: the handles then read null.
    std::size_t PushComponents(const SceneObject* obj);
    std::size_t PushChildren(const SceneObject* obj);
    void PopScratch(std::size_t base) { scratch_.resize(base); }
    template <class V>
    static void Grow(V& v, std::size_t more) {
        const std::size_t want = v.size() + more;
        if (want > v.capacity()) v.reserve(std::max(want, 2 * v.capacity()));
    }
    struct TreeBuffer {
        explicit TreeBuffer(World& w);
        ~TreeBuffer();
        TreeBuffer(const TreeBuffer&) = delete;
        TreeBuffer& operator=(const TreeBuffer&) = delete;
        World& world;
        std::vector<Ref<SceneObject>> list;
    };
    void FreeObject(SceneObject* obj);
    void Unlist(Component* c);
    void PushPendingStart(Component* c);
    void Compact();

    int lastSceneHandle_ = 0;
    int creationCounter_ = 0;
    // Owns every scene object; each knows its index (SceneObject::liveSlot_),
    // so freeing one empties its slot, which the next object made reuses.
    std::vector<std::unique_ptr<SceneObject>> liveObjects_;
    std::vector<int> freeLiveSlots_;
    std::vector<std::unique_ptr<SceneRecord>> scenes_;
    SceneRecord persistent_;
    SceneRecord assets_;

    // Frame lists. A component knows its index in each (Component::listSlot_,
    // startSlot_): a removal nulls its entry in constant time, and the lists
    // are compacted (creation order kept) once per frame, in DestroyPass.
    std::vector<Component*> pendingStart_;  // generation pendingGen_
    std::vector<Component*> startBatch_;    // the start pass being run (generation batchGen_)
    unsigned pendingGen_ = 1;
    unsigned batchGen_ = 0;
    std::vector<Ref<Object>> scratch_;    // snapshots of components / children while hooks run (a stack)
    std::vector<Component*> update_, late_, fixed_;
    bool needsCompact_ = false;
    std::vector<SceneObject*> gatherStack_;                 // GatherTree's walk
    std::vector<std::vector<Ref<SceneObject>>> freeTreeBuffers_;  // see TreeBuffer

    struct PendingDestroy {
        Ref<Object> target;
        float at;
    };
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<PendingDestroy> destroyScratch_;
    std::vector<PendingDestroy> destroyLater_;  // timed requests not yet due
};

template <class F>
void World::ForEachLoadedObject(F&& f, bool includeInactive) {
    std::vector<SceneObject*> stack;
    auto walk = [&](SceneRecord& s) -> bool {
        for (SceneObject* root : s.roots.items()) {
            stack.clear();
            stack.push_back(root);
            while (!stack.empty()) {
                SceneObject* o = stack.back();
                stack.pop_back();
                if (o->IsDestroyed()) continue;
                if (!includeInactive && !o->IsActiveInHierarchy()) continue;
                if (!f(o)) return false;
                const auto& kids = o->GetTransform()->children();
                for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->GetSceneObject());
            }
        }
        return true;
    };
    for (auto& s : scenes_)
        if (s->isLoaded && !walk(*s)) return;
    walk(persistent_);
}

}  // namespace Kiva
