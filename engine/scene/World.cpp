#include "internal/World.h"
#include "engine/scene/SceneLoop.h"

#include <algorithm>
#include <exception>

#include "engine/core/BlockPool.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Routine.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/os/Time.h"

namespace Kiva {

World& World::Get() {
    static World* world = new World();  // lives for the whole process
    return *world;
}

World::World() {
    persistent_.handle = kPersistentSceneHandle;
    persistent_.name = "Persistent";
    persistent_.isLoaded = true;
    assets_.handle = kAssetSceneHandle;
    assets_.name = "Templates";
}

// Root lists -------------------------------------------------------------------

void RootList::Add(SceneObject* obj) {
    obj->rootSlot_ = static_cast<int>(items_.size());
    items_.push_back(obj);
}

void RootList::Remove(SceneObject* obj) {
    const int i = obj->rootSlot_;
    if (i < 0 || static_cast<std::size_t>(i) >= items_.size() || items_[static_cast<std::size_t>(i)] != obj) return;
    items_[static_cast<std::size_t>(i)] = nullptr;
    obj->rootSlot_ = -1;
    if (static_cast<std::size_t>(i) + 1 == items_.size())
        items_.pop_back();  // the common case of a pool: the last root goes
    else
        ++holes_;
}

void RootList::Close() const {
    std::size_t out = 0;
    for (SceneObject* o : items_) {
        if (!o) continue;
        o->rootSlot_ = static_cast<int>(out);
        items_[out++] = o;
    }
    items_.resize(out);
    holes_ = 0;
}

int RootList::IndexOf(const SceneObject* obj) const {
    if (holes_ != 0) Close();
    const int i = obj->rootSlot_;
    return i >= 0 && static_cast<std::size_t>(i) < items_.size() && items_[static_cast<std::size_t>(i)] == obj ? i : 0;
}

void RootList::Move(SceneObject* obj, int index) {
    if (holes_ != 0) Close();
    auto it = std::find(items_.begin(), items_.end(), obj);
    if (it == items_.end()) return;
    items_.erase(it);
    const int at = std::clamp(index, 0, static_cast<int>(items_.size()));
    items_.insert(items_.begin() + at, obj);
    for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->rootSlot_ = static_cast<int>(i);
}

void RootList::clear() {
    for (SceneObject* o : items_)
        if (o) o->rootSlot_ = -1;
    items_.clear();
    holes_ = 0;
}

// Objects -------------------------------------------------------------------

SceneObject* World::NewObject(std::string_view name, bool withRect, int sceneHandle, bool placeActive) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(name));
    SceneObject* obj = owned.get();
    if (!freeLiveSlots_.empty()) {
        obj->liveSlot_ = freeLiveSlots_.back();
        freeLiveSlots_.pop_back();
        liveObjects_[static_cast<std::size_t>(obj->liveSlot_)] = std::move(owned);
    } else {
        obj->liveSlot_ = static_cast<int>(liveObjects_.size());
        liveObjects_.push_back(std::move(owned));
    }
    std::unique_ptr<Transform> t = withRect ? std::unique_ptr<Transform>(new RectTransform()) : std::make_unique<Transform>();
    const ComponentClass* cls = withRect ? &ClassOf<RectTransform>() : &ClassOf<Transform>();
    t->owner_ = obj;
    t->class_ = cls;
    t->Object::SetName(name);
    obj->transform_ = t.get();
    obj->components_.reserve(2);  // the transform and, most often, one component: one allocation for both
    obj->components_.push_back(std::move(t));
    if (sceneHandle == kNoSceneHandle) return obj;  // staged: placed later by the loader
    AddRoot(obj, sceneHandle);
    if (placeActive && sceneHandle != kAssetSceneHandle) {
        obj->activeInHierarchy_ = obj->activeSelf_;
        if (obj->activeInHierarchy_) ActivateComponent(obj->transform_);
    }
    return obj;
}

void World::LinkChild(Transform* parent, Transform* child) {
    child->parent_ = parent;
    parent->children_.push_back(child);
    child->Changed();
}

void World::PlaceStaged(SceneObject* root, Transform* parent, int sceneHandle) {
    if (parent) {
        LinkChild(parent, root->transform_);
        if (auto* rt = dynamic_cast<RectTransform*>(root->transform_)) rt->UpdateLayout();
        if (SceneOf(root) == kAssetSceneHandle) return;
        RecomputeActive(root, parent->GetSceneObject()->activeInHierarchy_);
        return;
    }
    AddRoot(root, sceneHandle);
    if (sceneHandle == kAssetSceneHandle) return;
    RecomputeActive(root, true);
}

void World::SetEnabledFlag(Behaviour* b, bool enabled) { b->enabled_ = enabled; }

void World::AddRoot(SceneObject* obj, int sceneHandle) {
    SceneRecord* s = FindScene(sceneHandle);
    if (!s) s = &persistent_;
    obj->sceneId_ = s->handle;
    s->roots.Add(obj);
}

void World::RemoveRoot(SceneObject* obj) {
    if (SceneRecord* s = FindScene(obj->sceneId_)) s->roots.Remove(obj);
}

int World::SceneOf(const SceneObject* obj) const {
    const Transform* t = obj->GetTransform();
    while (t->parent()) t = t->parent();
    return t->GetSceneObject()->sceneId_;
}

void World::AttachComponent(SceneObject* obj, std::unique_ptr<Component> c, const ComponentClass* cls) {
    Component* raw = c.get();
    raw->owner_ = obj;
    raw->class_ = cls;
    raw->creationOrder_ = ++creationCounter_;
    raw->Object::SetName(obj->Name());
    if (auto* rt = dynamic_cast<RectTransform*>(raw); rt && !dynamic_cast<RectTransform*>(obj->transform_)) {
        // A RectTransform replaces the plain transform, keeping place and children.
        Transform* old = obj->transform_;
        old->HandOverTo(*rt);
        Unlist(old);  // it may still wait for its start pass
        old->MarkDestroyed();
        obj->components_[0] = std::move(c);  // frees the old transform
        obj->transform_ = rt;
        rt->LayOutChildren();  // they now sit in a rectangle: lay them out at once
        if (obj->activeInHierarchy_) ActivateComponent(rt);
        return;
    }
    obj->components_.push_back(std::move(c));
    if (cls) {
        auto list = [raw](std::vector<Component*>& v, int& slot) {
            slot = static_cast<int>(v.size());
            v.push_back(raw);
        };
        if (cls->hookMask & kHookUpdate) list(update_, raw->listSlot_[0]);
        if (cls->hookMask & kHookLateUpdate) list(late_, raw->listSlot_[1]);
        if (cls->hookMask & kHookFixedUpdate) list(fixed_, raw->listSlot_[2]);
    }
    if (obj->activeInHierarchy_) ActivateComponent(raw);
}

// Lifecycle -------------------------------------------------------------------

namespace {
// Runs one hook; an exception is logged at exception level and swallowed so
// the frame goes on. The hook may destroy its own component before throwing:
// the log reads the name through the component's identity record, held for
// the call, and gets no context object once the component is gone.
void LogHookException(const char* what, const ObjectRecord& rec, const std::string& message) {
    Log::Exception(std::string(what) + " of '" + rec.name + "' threw" + message, rec.object);
}

void GuardedCall(Component* c, void (Component::*hook)(), const char* what) {
    ObjectRecord* rec = c->Record();
    rec->AddRef();
    try {
        (c->*hook)();
    } catch (const std::exception& e) {
        LogHookException(what, *rec, std::string(": ") + e.what());
    } catch (...) {
        LogHookException(what, *rec, " an unknown exception");
    }
    rec->Release();
}
}  // namespace

void World::CallHook(Component* c, void (Component::*hook)(), const char* what) { GuardedCall(c, hook, what); }

Behaviour* World::AsBehaviour(Component* c) {
    return (c->kind_ & Component::kKindBehaviour) ? static_cast<Behaviour*>(c) : nullptr;
}

ScriptBehaviour* World::AsScript(Component* c) {
    return (c->kind_ & Component::kKindScript) ? static_cast<ScriptBehaviour*>(c) : nullptr;
}

void World::ActivateComponent(Component* c) {
    if (c->IsDestroyed() || c->destroying_) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        PushPendingStart(c);
        const Ref<Component> alive(c);
        CallHook(c, &Component::Awake, "Awake");
        // Awake may destroy the component or its object, or deactivate it.
        if (alive == nullptr || c->destroying_ || !c->owner_->activeInHierarchy_) return;
    }
    Behaviour* b = AsBehaviour(c);
    if (b && !b->enabled()) return;
    if (c->enabledCalled_) return;
    c->enabledCalled_ = true;
    if (b) CallHook(c, &Component::OnEnable, "OnEnable");
}

void World::DisableComponent(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    if (AsBehaviour(c)) CallHook(c, &Component::OnDisable, "OnDisable");
}

void World::RecomputeActive(SceneObject* obj, bool parentActive) {
    const bool now = parentActive && obj->activeSelf_;
    if (now && obj->activationPending_) {
        // Marked by an activation still under way and moved out of its reach
        // by a hook: run its own hooks now.
        RunActivation(obj);
        return;
    }
    if (now == obj->activeInHierarchy_) return;
    if (now)
        ActivateTree(obj);
    else
        DeactivateTree(obj);
}

std::size_t World::PushComponents(const SceneObject* obj) {
    const std::size_t base = scratch_.size();
    for (const auto& c : obj->components_) scratch_.emplace_back(c.get());
    return base;
}

std::size_t World::PushChildren(const SceneObject* obj) {
    const std::size_t base = scratch_.size();
    for (Transform* k : obj->transform_->children_) scratch_.emplace_back(k);
    return base;
}

// Two passes. First the whole subtree that becomes active is marked so, the
// way a player of the scene sees it: an Awake or OnEnable that searches its
// children finds them active even though their own hooks have not run yet.
// Then the hooks run in hierarchy order: the object first, then its children
// in order. Hooks may change the hierarchy (destroy, deactivate, re-parent,
// add components): components and children are walked through handles,
// children are read after the object's hooks ran, and the walk skips what is
// gone or no longer active.
void World::ActivateTree(SceneObject* obj) {
    if (obj->IsDestroyed() || obj->destroying_ || !obj->activeSelf_) return;
    MarkActive(obj);
    RunActivation(obj);
}

void World::MarkActive(SceneObject* obj) {
    obj->activeInHierarchy_ = true;
    obj->activationPending_ = true;
    for (Transform* k : obj->transform_->children_) {
        SceneObject* ko = k->GetSceneObject();
        if (ko->activeSelf_ && !ko->activeInHierarchy_ && !ko->IsDestroyed() && !ko->destroying_) MarkActive(ko);
    }
}

void World::RunActivation(SceneObject* obj) {
    obj->activationPending_ = false;
    const Ref<SceneObject> alive(obj);
    auto stillActive = [&] { return alive != nullptr && obj->activeInHierarchy_; };
    // Components added by hooks during this pass wake through AttachComponent.
    std::size_t base = PushComponents(obj);
    for (std::size_t i = base; i < scratch_.size() && stillActive(); ++i)
        if (Object* c = scratch_[i].Get()) ActivateComponent(static_cast<Component*>(c));
    PopScratch(base);
    if (!stillActive()) return;
    base = PushChildren(obj);
    for (std::size_t i = base; i < scratch_.size() && stillActive(); ++i) {
        auto* k = static_cast<Transform*>(scratch_[i].Get());
        if (!k || k->parent_ != obj->transform_) continue;  // destroyed or moved away by a hook
        SceneObject* ko = k->GetSceneObject();
        if (ko->IsDestroyed() || ko->destroying_ || !ko->activeSelf_) continue;
        if (ko->activationPending_)
            RunActivation(ko);  // marked by the first pass
        else if (!ko->activeInHierarchy_)
            ActivateTree(ko);  // deactivated by a hook and active again
    }
    PopScratch(base);
}

// The mirror of ActivateTree. A hook that re-activates the object ends the
// walk: the re-activation has put the rest back in order.
void World::DeactivateTree(SceneObject* obj) {
    if (!obj->activeInHierarchy_) return;
    obj->activeInHierarchy_ = false;
    obj->activationPending_ = false;  // never woken by that activation: nothing to undo
    const Ref<SceneObject> alive(obj);
    auto stillInactive = [&] { return alive != nullptr && !obj->activeInHierarchy_; };
    std::size_t base = PushComponents(obj);
    for (std::size_t i = base; i < scratch_.size() && stillInactive(); ++i) {
        auto* c = static_cast<Component*>(scratch_[i].Get());
        if (!c) continue;
        if (ScriptBehaviour* sb = AsScript(c)) RoutineScheduler::StopAll(sb);  // may run routine destructors
        if (scratch_[i] != nullptr) DisableComponent(c);
    }
    PopScratch(base);
    if (!stillInactive()) return;
    base = PushChildren(obj);
    for (std::size_t i = base; i < scratch_.size() && stillInactive(); ++i) {
        auto* k = static_cast<Transform*>(scratch_[i].Get());
        if (k && k->parent_ == obj->transform_) DeactivateTree(k->GetSceneObject());
    }
    PopScratch(base);
}

void World::NotifyParentChanged(Transform* t) {
    SceneObject* o = t->GetSceneObject();
    const Ref<SceneObject> alive(o);
    std::size_t base = PushComponents(o);
    for (std::size_t i = base; i < scratch_.size() && alive != nullptr; ++i) {
        auto* c = static_cast<Component*>(scratch_[i].Get());
        if (c && c->awoken_) CallHook(c, &Component::OnParentChanged, "OnParentChanged");
    }
    PopScratch(base);
    if (alive == nullptr) return;
    base = PushChildren(o);
    for (std::size_t i = base; i < scratch_.size() && alive != nullptr; ++i) {
        auto* k = static_cast<Transform*>(scratch_[i].Get());
        if (k && k->parent_ == o->transform_) NotifyParentChanged(k);
    }
    PopScratch(base);
}

// Destruction -------------------------------------------------------------------

void World::RequestDestroy(Object* obj, float delay) {
    if (obj->destroyRequested_ && delay <= 0.0f) return;
    if (delay <= 0.0f) obj->destroyRequested_ = true;
    pendingDestroy_.push_back({Ref<Object>(obj), delay > 0.0f ? Time::time() + delay : -1.0f});
}

void World::DestroyNow(Object* obj) {
    if (obj->IsDestroyed()) return;
    if (auto* so = dynamic_cast<SceneObject*>(obj)) {
        DestroyObjectTree(so, true);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (c == c->owner_->transform_) {
            Log::Error("Destroying the transform is not allowed; destroy the object instead", c);
            return;
        }
        DestroyComponent(c, true);
    } else {
        obj->MarkDestroyed();  // a plain object: its owner frees it; handles read null from now on
    }
}

void World::DestroyComponent(Component* c, bool runHooks) {
    if (c->destroying_) return;  // asked again from its own hooks
    c->destroying_ = true;
    const Ref<Component> alive(c);
    if (ScriptBehaviour* sb = AsScript(c)) RoutineScheduler::StopAll(sb);
    if (runHooks && alive != nullptr) DisableComponent(c);
    if (runHooks && alive != nullptr && c->awoken_ && !c->destroyHooked_) {
        c->destroyHooked_ = true;
        CallHook(c, &Component::OnDestroy, "OnDestroy");
    }
    if (alive == nullptr) return;  // a hook destroyed its object, which took it along
    SceneObject* o = c->owner_;
    Unlist(c);
    c->MarkDestroyed();
    auto& v = o->components_;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->get() == c) {
            v.erase(it);
            break;
        }
}

// Gathers `obj`'s subtree in hierarchy order and marks it as being destroyed.
void World::GatherTree(SceneObject* obj, std::vector<Ref<SceneObject>>& out) {
    out.clear();
    std::vector<SceneObject*>& stack = gatherStack_;  // no hooks run here: one buffer serves every call
    stack.clear();
    stack.push_back(obj);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroying_ = true;
        out.emplace_back(o);
        const auto& kids = o->transform_->children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->GetSceneObject());
    }
}

// OnDisable for the active part of the subtree (hierarchy order), then
// OnDestroy for every woken component (hierarchy order), then the objects are
// freed. Hooks may destroy, add or re-parent things meanwhile: the object and
// its subtree are marked first, so destroying them again is a no-op and they
// can no longer be re-activated or moved; objects that hooks place under the
// tree go with it.
void World::DestroyObjectTree(SceneObject* obj, bool runHooks) {
    if (obj->IsDestroyed() || obj->destroying_) return;
    obj->destroying_ = true;
    const Ref<SceneObject> alive(obj);
    if (runHooks && obj->activeInHierarchy_) DeactivateTree(obj);
    if (alive == nullptr) return;  // a hook destroyed an ancestor, which took this object along
    obj->activeInHierarchy_ = false;
    // Detach from the parent or the scene.
    if (Transform* p = obj->transform_->parent_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), obj->transform_), sib.end());
        obj->transform_->parent_ = nullptr;
        obj->transform_->Changed();
    } else {
        RemoveRoot(obj);
    }

    // OnDestroy, repeated for objects that hooks placed under the tree (bounded,
    // so a hook that keeps adding cannot keep the loop going).
    constexpr int kMaxHookRounds = 8;
    TreeBuffer buffer(*this);
    std::vector<Ref<SceneObject>>& order = buffer.list;
    // `order` stays the tree while no hook linked an object anywhere (the
    // transform change stamp moves on every link and move): then neither a
    // further hook round nor a second walk is needed.
    std::uint64_t gathered = 0;
    for (int round = 0; round < kMaxHookRounds; ++round) {
        if (round == 0 || Transform::changeStamp() != gathered) {
            gathered = Transform::changeStamp();
            GatherTree(obj, order);
        } else {
            break;  // hooks ran but changed no tree: none placed new objects under this one
        }
        bool ran = false;
        for (const Ref<SceneObject>& o : order) {
            if (o == nullptr) continue;
            const std::size_t base = PushComponents(o.Get());
            for (std::size_t i = base; i < scratch_.size(); ++i) {
                auto* c = static_cast<Component*>(scratch_[i].Get());
                if (!c) continue;
                if (ScriptBehaviour* sb = AsScript(c)) RoutineScheduler::StopAll(sb);
                if (scratch_[i] == nullptr || !runHooks || !c->awoken_ || c->destroyHooked_) continue;
                c->destroyHooked_ = true;
                ran = true;
                CallHook(c, &Component::OnDestroy, "OnDestroy");
            }
            PopScratch(base);
        }
        if (alive == nullptr) return;
        if (!ran) break;
    }
    std::erase_if(order, [](const Ref<SceneObject>& o) { return o == nullptr; });

    if (Transform::changeStamp() != gathered) GatherTree(obj, order);  // no hooks run from here on
    for (const Ref<SceneObject>& o : order) {
        for (auto& c : o.RawPointer()->components_) {
            Unlist(c.get());
            c->MarkDestroyed();
        }
    }
    for (const Ref<SceneObject>& o : order) o.RawPointer()->MarkDestroyed();
    // The handles only keep the identity records; freeing the objects behind them is safe.
    for (auto it = order.rbegin(); it != order.rend(); ++it) FreeObject(it->RawPointer());
}

// Destructions nest (a hook destroys another tree), so each takes its own
// buffer from a small free list instead of allocating one.
World::TreeBuffer::TreeBuffer(World& w) : world(w) {
    if (!w.freeTreeBuffers_.empty()) {
        list = std::move(w.freeTreeBuffers_.back());
        w.freeTreeBuffers_.pop_back();
    }
}

World::TreeBuffer::~TreeBuffer() {
    list.clear();
    world.freeTreeBuffers_.push_back(std::move(list));
}

void World::FreeObject(SceneObject* obj) {
    obj->transform_->children_.clear();
    const int i = obj->liveSlot_;
    if (i < 0 || static_cast<std::size_t>(i) >= liveObjects_.size() || liveObjects_[static_cast<std::size_t>(i)].get() != obj) return;
    // Taken out of the list before it is freed: a component's destructor then
    // sees a consistent list.
    // Its slot is reused by the next object made; no other object is touched.
    std::unique_ptr<SceneObject> owned = std::move(liveObjects_[static_cast<std::size_t>(i)]);
    freeLiveSlots_.push_back(i);
    owned->liveSlot_ = -1;
    owned.reset();  // frees the object and its components
}

namespace {
// Nulls `c`'s entry in `v`, if `slot` names it.
void DropAt(std::vector<Component*>& v, int& slot, const Component* c) {
    if (slot >= 0 && static_cast<std::size_t>(slot) < v.size() && v[static_cast<std::size_t>(slot)] == c)
        v[static_cast<std::size_t>(slot)] = nullptr;
    slot = -1;
}

// Removes the holes, keeping the order, and tells each entry its new index.
template <class SlotOf>
void Squeeze(std::vector<Component*>& v, SlotOf&& slotOf) {
    std::size_t out = 0;
    for (Component* c : v) {
        if (!c) continue;
        slotOf(c) = static_cast<int>(out);
        v[out++] = c;
    }
    v.resize(out);
}
}  // namespace

void World::PushPendingStart(Component* c) {
    c->startSlot_ = static_cast<int>(pendingStart_.size());
    c->startGen_ = pendingGen_;
    pendingStart_.push_back(c);
}

void World::Unlist(Component* c) {
    DropAt(update_, c->listSlot_[0], c);
    DropAt(late_, c->listSlot_[1], c);
    DropAt(fixed_, c->listSlot_[2], c);
    if (!c->started_ && c->startSlot_ >= 0) {
        if (c->startGen_ == pendingGen_)
            DropAt(pendingStart_, c->startSlot_, c);
        else if (c->startGen_ == batchGen_)
            DropAt(startBatch_, c->startSlot_, c);
        c->startSlot_ = -1;
    }
    needsCompact_ = true;
}

void World::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    Squeeze(update_, [](Component* c) -> int& { return c->listSlot_[0]; });
    Squeeze(late_, [](Component* c) -> int& { return c->listSlot_[1]; });
    Squeeze(fixed_, [](Component* c) -> int& { return c->listSlot_[2]; });
    Squeeze(pendingStart_, [](Component* c) -> int& { return c->startSlot_; });
}

// Frame phases -------------------------------------------------------------------

void World::StartPass() {
    if (pendingStart_.empty()) return;
    // Components woken during a Start wait for the next pass. The batch is a
    // member so that Unlist can null the entries a Start destroys.
    startBatch_.clear();
    startBatch_.swap(pendingStart_);
    batchGen_ = pendingGen_++;
    for (std::size_t i = 0; i < startBatch_.size(); ++i) {
        Component* c = startBatch_[i];
        if (!c || c->IsDestroyed()) continue;
        if (!c->enabledCalled_) {
            PushPendingStart(c);  // starts when first enabled
            continue;
        }
        c->started_ = true;
        c->startSlot_ = -1;
        CallHook(c, &Component::Start, "Start");
    }
    startBatch_.clear();
    batchGen_ = 0;
}

namespace {
void Dispatch(std::vector<Component*>& list, void (Component::*hook)(), const char* what) {
    const std::size_t n = list.size();  // components added during the pass wait for their Start
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->HasStarted() || !c->IsEnabledInHierarchy()) continue;
        GuardedCall(c, hook, what);
    }
}
}  // namespace

void World::FixedUpdatePass() { Dispatch(fixed_, &Component::FixedUpdate, "FixedUpdate"); }
void World::UpdatePass() { Dispatch(update_, &Component::Update, "Update"); }
void World::LateUpdatePass() { Dispatch(late_, &Component::LateUpdate, "LateUpdate"); }

// Destroy calls made by the hooks this pass runs (an OnDestroy destroying
// another object) are carried out in the same pass, in further rounds; a
// bounded number, so hooks that keep destroying new objects cannot hold the
// frame. Requests left over wait for the next frame's pass.
void World::DestroyPass() {
    if (pendingDestroy_.empty()) {  // the frame without destruction
        Compact();
        return;
    }
    constexpr int kMaxRounds = 16;
    const float now = Time::time();
    destroyLater_.clear();
    for (int round = 0; round < kMaxRounds && !pendingDestroy_.empty(); ++round) {
        destroyScratch_.clear();
        destroyScratch_.swap(pendingDestroy_);
        for (auto& p : destroyScratch_) {
            Object* o = p.target.Get();
            if (!o) continue;
            if (p.at >= 0.0f && p.at > now) {
                destroyLater_.push_back(std::move(p));
                continue;
            }
            DestroyNow(o);
        }
        destroyScratch_.clear();
    }
    if (!destroyLater_.empty()) {
        pendingDestroy_.insert(pendingDestroy_.begin(), std::make_move_iterator(destroyLater_.begin()),
                               std::make_move_iterator(destroyLater_.end()));
        destroyLater_.clear();
    }
    Compact();
}

namespace {
template <class F>
void ForEachAwokenBehaviour(World& w, F&& f) {
    // Handles: a hook may destroy behaviours further down the list.
    std::vector<Ref<Component>> list;
    w.ForEachLoadedObject(
        [&](SceneObject* o) {
            for (const auto& c : o->components())
                if (c->HasAwoken()) list.emplace_back(c.get());
            return true;
        },
        false);
    for (const Ref<Component>& ref : list) {
        Component* c = ref.Get();
        auto* b = dynamic_cast<Behaviour*>(c);
        if (!b || !b->IsEnabledAndActive()) continue;
        // The hook may destroy its component before throwing: the log context
        // is read through the handle afterwards (null once it is gone).
        try {
            f(c);
        } catch (const std::exception& e) {
            Log::Exception(e, ref.Get());
        } catch (...) {
            Log::Exception(std::string_view("an application hook threw an unknown exception"), ref.Get());
        }
    }
}
}  // namespace

void World::ApplicationPause(bool paused) { ForEachAwokenBehaviour(*this, [paused](Component* c) { c->OnApplicationPause(paused); }); }
void World::ApplicationFocus(bool focused) { ForEachAwokenBehaviour(*this, [focused](Component* c) { c->OnApplicationFocus(focused); }); }
void World::ApplicationQuit() { ForEachAwokenBehaviour(*this, [](Component* c) { c->OnApplicationQuit(); }); }

// Scenes -------------------------------------------------------------------

SceneRecord* World::FindScene(int handle) {
    if (handle == kPersistentSceneHandle) return &persistent_;
    if (handle == kAssetSceneHandle) return &assets_;
    for (auto& s : scenes_)
        if (s->handle == handle) return s.get();
    return nullptr;
}

SceneRecord& World::CreateScene(std::string name, std::string path, int handle) {
    auto s = std::make_unique<SceneRecord>();
    s->handle = handle != 0 ? handle : ++lastSceneHandle_;
    s->name = std::move(name);
    s->path = std::move(path);
    s->isLoaded = true;
    scenes_.push_back(std::move(s));
    return *scenes_.back();
}

void World::UnloadSceneObjects(SceneRecord& scene) {
    // Hooks may destroy other roots (handles) or make new objects in the scene
    // going away (they go with it; a bounded number of rounds, the last one
    // without hooks).
    constexpr int kMaxRounds = 8;
    std::vector<Ref<SceneObject>> roots;
    for (int round = 0; round <= kMaxRounds && !scene.roots.empty(); ++round) {
        roots.assign(scene.roots.items().begin(), scene.roots.items().end());
        for (const Ref<SceneObject>& r : roots)
            if (r != nullptr) DestroyObjectTree(r.Get(), round < kMaxRounds);
    }
    scene.roots.clear();
    scene.isLoaded = false;
}

void World::EraseScene(int handle) {
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [handle](const auto& s) { return s->handle == handle; }),
                  scenes_.end());
}

void World::Clear() {
    for (auto& s : scenes_) UnloadSceneObjects(*s);
    UnloadSceneObjects(persistent_);
    persistent_.isLoaded = true;
    {
        const std::vector<Ref<SceneObject>> roots(assets_.roots.items().begin(), assets_.roots.items().end());
        for (const Ref<SceneObject>& r : roots)
            if (r != nullptr) DestroyObjectTree(r.Get(), false);
        assets_.roots.clear();
    }
    scenes_.clear();
    activeScene = 0;
    pendingDestroy_.clear();
    pendingStart_.clear();
    startBatch_.clear();
    scratch_.clear();
    update_.clear();
    late_.clear();
    fixed_.clear();
    {
        // Left-overs (objects never placed); taken out of the list before they are freed.
        std::vector<std::unique_ptr<SceneObject>> rest;
        rest.swap(liveObjects_);
        freeLiveSlots_.clear();
        rest.clear();
    }
    BlockPool::Tidy();  // the next world is laid out in order again
    needsCompact_ = false;
}

}  // namespace Kiva

// ---------------------------------------------------------------------------
// The scene loop facade and the object lifetime this module owns.

namespace Kiva {

namespace {
void DestroyDeferred(Object* obj, float delay) { World::Get().RequestDestroy(obj, delay); }
void DestroyImmediately(Object* obj) { World::Get().DestroyNow(obj); }
const Object::Lifetime kSceneLifetime{&DestroyDeferred, &DestroyImmediately};
// Installed when this translation unit is linked in, which every program that
// creates scene objects does; core then routes Object::Destroy here.
const bool g_lifetimeInstalled = (Object::InstallLifetime(&kSceneLifetime), true);
}  // namespace

namespace SceneLoop {
void StartPass() { World::Get().StartPass(); }
void FixedUpdatePass() { World::Get().FixedUpdatePass(); }
void UpdatePass() { World::Get().UpdatePass(); }
void LateUpdatePass() { World::Get().LateUpdatePass(); }
void DestroyPass() { World::Get().DestroyPass(); }
void ApplicationPause(bool paused) { World::Get().ApplicationPause(paused); }
void ApplicationFocus(bool focused) { World::Get().ApplicationFocus(focused); }
void ApplicationQuit() { World::Get().ApplicationQuit(); }
void Clear() { World::Get().Clear(); }
}  // namespace SceneLoop

}  // namespace Kiva
