/*
 * Hands out instances of one asset and takes them back, cloning only when no usable cached
 * instance is left. A get pops the cache or clones, reparents and activates the instance, then
 * runs the get hooks; a release runs the release hooks first, then parks or destroys the instance.
 * The cache stores scene objects even for pools of a component type, so the get path looks the
 * component up again. The asset comes from the preset or from one load operation, which needs its
 * parameters set before a load is started. The recorded asset type steers cloning, hook lookup and
 * the type requested from the loader.
 */
#include "framework/base/KivaObjectPool.h"

#include <algorithm>
#include <typeinfo>

#include "engine/assets/AssetCopy.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "framework/base/GameObjectUtil.h"
#include "framework/base/IGetFromPool.h"
#include "framework/base/IReleaseToPool.h"
#include "framework/base/KivaObjectUtil.h"
#include "framework/base/ListFromPool.h"
#include "framework/base/TransformExt.h"

namespace Zu::Vantor {
namespace {

// The descriptor of what `obj` is: the scene-object type, the component's
// own class, or the engine object type for any other asset.
const Kiva::Type* RuntimeTypeOf(const Kiva::Object* obj) {
    // A null result means the type is unknown, and callers test for it before comparing
    // descriptors.
    if (Kiva::IsMissing(obj)) return nullptr;
    if (dynamic_cast<const Kiva::SceneObject*>(obj)) return &Kiva::TypeOf<Kiva::SceneObject>();
    if (const auto* c = dynamic_cast<const Kiva::Component*>(obj)) {
        // Prefers the component's registered class, so a pool of one component type can find that
        // same type on its clones; without a descriptor there, the general component type stands
        // in.
        if (c->Class() && c->Class()->type) return c->Class()->type;
        return &Kiva::TypeOf<Kiva::Component>();
    }
    return &Kiva::TypeOf<Kiva::Object>();
}

// Descriptors are compared by address, which relies on TypeOf returning the same object for a type
// each time.
bool IsSceneObjectType(const Kiva::Type* type) { return type == &Kiva::TypeOf<Kiva::SceneObject>(); }

// `obj` itself when it is a scene object, its holder when it is a component.
Kiva::SceneObject* SceneObjectOf(Kiva::Object* obj) {
    if (Kiva::IsMissing(obj)) return nullptr;
    if (auto* go = dynamic_cast<Kiva::SceneObject*>(obj)) return go;
    if (auto* c = dynamic_cast<Kiva::Component*>(obj)) return c->GetSceneObject();
    return nullptr;
}

// Calls `hook` on every component implementing THook on `go` and its active
// descendants, in the order collected. The list goes back to its pool also
// when a hook throws.
template <class THook, class F>
void CallHooks(Kiva::SceneObject* go, F&& hook) {
    // The list is borrowed rather than allocated per call, and the guard below is declared before
    // the collection step so that a throw there returns it too.
    auto* list = ListFromPool<THook*>::InstancePool().GetObject();
    struct Return {
        ListFromPool<THook*>* l;
        ~Return() { l->Dispose(); }
    } guard{list};
    go->GetComponentsInChildren<THook>(*list, false);
    for (THook* h : *list) hook(h);
}

}  // namespace

void KivaObjectPool::SetPresetAsset(Kiva::Object* value) {
    Kiva::Object* old = _presetAsset.Get();
    // Setting the same template again passes, while null is refused like any other different value
    // once a live template is set.
    if (old != nullptr && old != value) {
        Kiva::Log::Error(Kiva::FormatIndexed("Can NOT set Preset Asset:{0} to KivaObjectPool:{1} Again. It's already set with:{2}.",
                                             value ? value->Name() : std::string("null"), poolName, old->Name()),
                         this);
        return;
    }
    _presetAsset = value;
    // Kept in step with the template; a null template also clears the recorded type.
    _assetObjectType = RuntimeTypeOf(value);
}

Kiva::Object* KivaObjectPool::loadedAsset() const {
    // Before a load is started, or after it is given back, there is no operation to ask.
    if (!_loadAsyncOp) return nullptr;
    Kiva::Object* r = _loadAsyncOp->GetResultAsObject();
    return Kiva::IsMissing(r) ? nullptr : r;
}

Kiva::Object* KivaObjectPool::assetObject() const {
    if (Kiva::Object* p = _presetAsset.Get()) return p;
    return loadedAsset();
}

const Kiva::Type* KivaObjectPool::assetObjectType() const {
    // The recorded type wins over the preset's own, so a type given with the load parameters is
    // known before the asset has arrived.
    if (_assetObjectType) return _assetObjectType;
    return RuntimeTypeOf(_presetAsset.Get());
}

const Kiva::Type& KivaObjectPool::objectType() const {
    const Kiva::Type* t = assetObjectType();
    return t ? *t : Kiva::TypeOf<Kiva::Object>();
}

// Getting ------------------------------------------------------------------

Kiva::Object* KivaObjectPool::GetObject() { return GetInstanceImpl(nullptr); }

Kiva::SceneObject* KivaObjectPool::GetInstance(Kiva::Transform* parent) {
    return dynamic_cast<Kiva::SceneObject*>(GetInstanceImpl(parent));
}

PoolObject KivaObjectPool::GetObjectTypeless() { return PoolObject::From<Kiva::Object>(GetObject()); }

Kiva::Object* KivaObjectPool::GetInstanceImpl(Kiva::Transform* parent) {
    // The cached object may be null here, which tells the next step to clone. Hooks run last, when
    // the instance already has its parent and is active, because hook collection skips inactive
    // descendants.
    Kiva::Object* cached = DoGetCachedObject();
    Kiva::Object* result = OnGetOrNewObject(parent, cached, true);
    if (callMethodGet) OnCallMethodGet(result);
    return result;
}

Kiva::Object* KivaObjectPool::DoGetCachedObject() {
    while (!m_cacheObjList.empty()) {
        // Copies the reference before pop_back destroys the entry. Working from the back reuses
        // the latest release first: after releasing A, then B, the next get returns B. Entries
        // destroyed while cached are dropped on the way.
        Kiva::Ref<Kiva::Object> last = m_cacheObjList.back();
        m_cacheObjList.pop_back();
        if (IsCachedObjectValid(last.Get())) return last.Get();
    }
    return nullptr;
}

bool KivaObjectPool::IsCachedObjectValid(Kiva::Object* cacheObj) const { return !Kiva::IsMissing(cacheObj); }

Kiva::Object* KivaObjectPool::NewInstance(Kiva::Transform* parent) {
    Kiva::Object* asset = assetObject();
    if (!asset) return nullptr;
    const Kiva::Type* type = assetObjectType();
    if (!type) type = RuntimeTypeOf(asset);

    // The recorded type decides, not the asset's actual one, so a loaded asset that does not match
    // a scene-object pool is reported instead of cloned.
    if (IsSceneObjectType(type)) {
        auto* go = dynamic_cast<Kiva::SceneObject*>(asset);
        if (!go) {
            Kiva::Log::Error(Kiva::FormatIndexed("KivaObjectPool:{0} asset {1} is not a scene object", poolName, asset->Name()), this);
            return nullptr;
        }
        return GameObjectUtil::CloneGameObjectKeepLocal(go, parent);
    }
    // A component asset (or a template root carrying the component): clone
    // its scene object and hand out the clone's component of that type.
    Kiva::SceneObject* source = SceneObjectOf(asset);
    // Covers two cases: the asset is itself a component, or it is a scene object loaded for a
    // component type, such as a prefab root carrying that component. The whole scene object is
    // cloned either way, since a component cannot live without its holder.
    if (source && (dynamic_cast<Kiva::Component*>(asset) || source->GetComponent(*type))) {
        Kiva::SceneObject* clone = GameObjectUtil::CloneGameObjectKeepLocal(source, parent);
        return clone ? clone->GetComponent(*type) : nullptr;
    }
    // Any other asset (a material, a data or text asset, a sprite) is copied
    // plainly by the engine; the error names the asset's own type.
    if (Kiva::Object* copy = Kiva::InstantiateAsset(asset)) return copy;
    Kiva::Log::Error(Kiva::FormatIndexed("KivaObjectPool:{0} cannot copy asset {1} of type {2}", poolName, asset->Name(),
                                         Kiva::ShortTypeName(typeid(*asset))),
                     this);
    return nullptr;
}

Kiva::Object* KivaObjectPool::OnGetOrNewObject(Kiva::Transform* parent, Kiva::Object* cacheObj, bool forceActive) {
    Kiva::Object* result = nullptr;
    if (!cacheObj) {
        result = NewInstance(parent);
    } else {
        // Null for assets that live outside the scene; those are returned as they are, with no
        // parent or active state to set.
        Kiva::SceneObject* go = SceneObjectOf(cacheObj);
        if (go) go->GetTransform()->SetParent(parent, false);
        result = cacheObj;
        // The cache holds scene objects; a pool of a component type hands
        // out the component, as it does for a fresh instance.
        const Kiva::Type* type = assetObjectType();
        // The lookup is skipped for scene-object pools and for the general object type, which
        // names no particular component. If the component is no longer on the object, the scene
        // object itself is returned.
        if (go && cacheObj == go && type && !IsSceneObjectType(type) && type != &Kiva::TypeOf<Kiva::Object>()) {
            if (Kiva::Component* c = go->GetComponent(*type)) result = c;
        }
    }
    // PrepareCache passes false, so its clones are not switched on just before being parked.
    if (forceActive && result) {
        if (Kiva::SceneObject* go = SceneObjectOf(result)) go->SetActive(true);
    }
    return result;
}

// Hooks ----------------------------------------------------------------------

Kiva::SceneObject* KivaObjectPool::HookTarget(Kiva::Object* obj) const {
    // With no known type there is no target, and the callers fall back to testing the object
    // itself for the hook interface.
    const Kiva::Type* type = assetObjectType();
    if (!type) return nullptr;
    if (IsSceneObjectType(type)) return dynamic_cast<Kiva::SceneObject*>(obj);
    if (auto* c = dynamic_cast<Kiva::Component*>(obj)) return c->GetSceneObject();
    return nullptr;
}

void KivaObjectPool::OnCallMethodGet(Kiva::Object* obj) {
    if (Kiva::IsMissing(obj)) return;
    // A found target has its components searched; otherwise a plain object can still hear the hook
    // by implementing the interface itself.
    if (Kiva::SceneObject* go = HookTarget(obj)) {
        CallHooks<IGetFromPool>(go, [this](IGetFromPool* h) { h->onGetFromPool(this); });
    } else if (auto* h = dynamic_cast<IGetFromPool*>(obj)) {
        h->onGetFromPool(this);
    }
}

void KivaObjectPool::OnCallMethodRelease(Kiva::Object* obj) {
    if (Kiva::IsMissing(obj)) return;
    if (Kiva::SceneObject* go = HookTarget(obj)) {
        CallHooks<IReleaseToPool>(go, [this](IReleaseToPool* h) { h->onReleaseToPool(this); });
    } else if (auto* h = dynamic_cast<IReleaseToPool*>(obj)) {
        h->onReleaseToPool(this);
    }
}

// Releasing ------------------------------------------------------------------

void KivaObjectPool::ReleaseObject(PoolObject obj) { ReleaseObject(obj.As<Kiva::Object>()); }

void KivaObjectPool::ReleaseObject(Kiva::Object* obj) {
    if (Kiva::IsMissing(obj)) return;
    // Must run before the instance is deactivated or destroyed below, while its components can
    // still be collected and called.
    if (callMethodRelease) OnCallMethodRelease(obj);

    if (_presetAsset == nullptr && _loadAssetPath.empty()) {
        // Without an asset the first released object becomes the template.
        SetPresetAsset(obj);
        if (auto* go = dynamic_cast<Kiva::SceneObject*>(obj)) {
            go->SetActive(false);
            go->GetTransform()->SetParent(GetTransform(), false);
        }
        // The template is not added to the cache, so countInactive stays unchanged and the next
        // get clones it rather than handing it out.
        return;
    }

    // Without a live scene object there is nothing to park instances under. With a limit of 8, a
    // release that finds 7 cached is kept as the eighth, and one that finds 8 is destroyed.
    bool shouldDestroy;
    if (Kiva::IsMissing(GetSceneObject()) || _maxCacheNumber == 0)
        shouldDestroy = true;
    else if (_maxCacheNumber < 0)
        shouldDestroy = false;
    else
        shouldDestroy = static_cast<int>(m_cacheObjList.size()) >= _maxCacheNumber;
    OnReleaseOrDestroyObject(obj, shouldDestroy);
}

void KivaObjectPool::OnReleaseOrDestroyObject(Kiva::Object* cacheObj, bool shouldDestroy) {
    if (Kiva::IsMissing(cacheObj)) return;
    Kiva::SceneObject* go = SceneObjectOf(cacheObj);
    if (shouldDestroy) {
        // Destroys the holder and not just the component, or the rest of the clone would stay in
        // the scene.
        KivaObjectUtil::DestroyObject(go ? static_cast<Kiva::Object*>(go) : cacheObj);
        return;
    }
    if (go) {
        go->SetActive(false);
        go->GetTransform()->SetParent(GetTransform(), false);
        if (auto* assetGo = dynamic_cast<Kiva::SceneObject*>(assetObject()))
            TransformExt::CopyTransformLocalValues(go->GetTransform(), assetGo->GetTransform());
        // Stores the holder even when a component was released; OnGetOrNewObject turns it back
        // into the component.
        m_cacheObjList.emplace_back(go);
    } else {
        m_cacheObjList.emplace_back(cacheObj);
    }
}

void KivaObjectPool::onChangeMaxCacheNumber(int newValue) {
    if (newValue < 0) return;
    // Lowering the limit trims at once: with 5 cached and a new limit of 2, three entries are
    // popped from the back and destroyed. Raising it creates nothing.
    _maxCacheNumber = newValue;
    // Keep the `newValue` oldest entries; the newer ones go.
    while (static_cast<int>(m_cacheObjList.size()) > newValue) {
        Kiva::Ref<Kiva::Object> last = m_cacheObjList.back();
        m_cacheObjList.pop_back();
        KivaObjectUtil::DestroyObject(last.Get());
    }
}

// Loading --------------------------------------------------------------------

void KivaObjectPool::SetLoadAssetParams(ILoadAssetAsyncAgent* agent, std::string_view assetPath, const Kiva::Type* type) {
    if (Kiva::Object* preset = _presetAsset.Get()) {
        Kiva::Log::Error(Kiva::FormatIndexed("Can Not Set LoadAssetParams of KivaObjectPool:{0}. It has set with Preset Asset:{1}",
                                             poolName, preset->Name()),
                         this);
        return;
    }
    // Like with like: the operation reports the key its agent resolved, so the
    // path is compared with the game path the running load was started from.
    if (_loadAsyncOp && (_loadAssetPath != assetPath || _loadAsyncOp->AsyncAgent != agent || assetObjectType() != type)) {
        // Reached when path, agent or type differs from the running load. Setting identical
        // parameters again keeps the operation and any result it already has.
        Kiva::Log::Warning(Kiva::FormatIndexed("[GameObjectPool] Unload Previous Prefab Asset:{0}", _loadAsyncOp->AssetPath()), this);
        UnloadAsset();
    }
    _loadAsyncAgent = agent;
    _loadAssetPath = std::string(assetPath);
    _assetObjectType = type;
}

bool KivaObjectPool::CanLoadAsset() const { return _loadAsyncAgent != nullptr && !_loadAssetPath.empty(); }

bool KivaObjectPool::StartLoadIfNeeded() {
    if (!CanLoadAsset()) {
        Kiva::Log::Warning(Kiva::FormatIndexed("[GameObjectPool] Invalid LoadAssetParams:{0}", _loadAssetPath), this);
        return false;
    }
    // An existing operation is reused, so repeated load calls share one load and just add their
    // callbacks to it.
    if (!_loadAsyncOp) {
        _loadAsyncOp = _loadAsyncAgent->LoadAssetAsync(_loadAssetPath, objectType());
        // Remembers which agent started the load, for the comparison in SetLoadAssetParams and so
        // UnloadAsset returns the operation to that agent.
        if (_loadAsyncOp) _loadAsyncOp->AsyncAgent = _loadAsyncAgent;
    }
    // An agent may return no operation; the field then stays null and the next load call tries
    // again.
    return _loadAsyncOp != nullptr;
}

void KivaObjectPool::LoadAssetAsync(AsyncOperationCallback onComplete) {
    // When no load can be started the callback is dropped and never hears of it.
    if (!StartLoadIfNeeded()) return;
    if (onComplete) _loadAsyncOp->AddCompleted(std::move(onComplete));
}

void KivaObjectPool::LoadAssetSync() {
    if (!StartLoadIfNeeded()) return;
    _loadAsyncOp->WaitResult();
}

void KivaObjectPool::RemoveLoadOnComplete(const AsyncOperationCallback& onComplete) {
    if (_loadAsyncOp) _loadAsyncOp->RemoveCompleted(onComplete);
}

void KivaObjectPool::UnloadAsset() {
    if (!_loadAsyncOp) return;
    IAsyncOperation* op = _loadAsyncOp;
    // Cleared before the release, so code reached from that call already sees the pool as having
    // no load.
    _loadAsyncOp = nullptr;
    if (op->AsyncAgent)
        op->AsyncAgent->ReleaseOperation(op);
    else
        op->Release();
}

// Cache ----------------------------------------------------------------------

bool KivaObjectPool::CanGetObject() const { return assetObject() != nullptr || !m_cacheObjList.empty(); }

void KivaObjectPool::ClearCache() {
    while (!m_cacheObjList.empty()) {
        // The entry leaves the list before its object is destroyed, so the cache never holds an
        // instance this loop has already destroyed.
        Kiva::Ref<Kiva::Object> last = m_cacheObjList.back();
        m_cacheObjList.pop_back();
        KivaObjectUtil::DestroyObject(last.Get());
    }
}

void KivaObjectPool::PrepareCache(int count) {
    for (int i = 0; i < count; ++i) {
        // Passing no cached object forces a fresh clone instead of recycling one just parked. With
        // a limit of 8 and an empty cache, a count of 10 leaves 10 cached, and later releases are
        // destroyed until fewer than 8 remain.
        Kiva::Object* obj = OnGetOrNewObject(nullptr, nullptr, false);
        // Without an asset every further attempt would fail as well, so the loop stops; a zero or
        // negative count does nothing.
        if (!obj) return;
        OnReleaseOrDestroyObject(obj, false);
    }
}

// Lifecycle ------------------------------------------------------------------

void KivaObjectPool::Awake() {
    // A preset's own type replaces any type recorded earlier.
    if (_presetAsset != nullptr) _assetObjectType = RuntimeTypeOf(_presetAsset.Get());
    Kiva::Object* preset = _presetAsset.Get();
    // Drops dead entries and the template itself, which must not be handed out as an instance
    // because later clones are made from it.
    std::erase_if(m_cacheObjList, [preset](const Kiva::Ref<Kiva::Object>& e) { return !e.IsAlive() || (preset && e == preset); });
}

void KivaObjectPool::OnDestroy() { UnloadAsset(); }

}  // namespace Zu::Vantor
