#pragma once
// KivaObjectPool: a scene component that pools instances of one asset and
// keeps released ones as inactive children of its own object.
//
// The asset is either a template set directly (presetAsset) or an asset loaded
// by path through a load agent (SetLoadAssetParams + LoadAssetAsync). At most
// maxCacheNumber released instances stay cached (default 8; 0 caches none; a
// negative stored limit means no limit, while writing a negative value is
// ignored). At the limit the newcomer is destroyed: a release never pushes
// out an older cached instance.
//
// Instances hear IGetFromPool::onGetFromPool when handed out and
// IReleaseToPool::onReleaseToPool when given back (every implementing
// component on the instance and its active descendants), unless
// callMethodGet / callMethodRelease are off.
//
// Ownership: the engine owns the instances; cached ones are children of the
// pool's object and go with it. The pool owns its load operation until
// UnloadAsset (also run when the pool is destroyed). Main thread only.
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/core/TypeInfo.h"
#include "framework/base/IAsyncOperation.h"
#include "framework/base/ILoadAssetAsyncAgent.h"
#include "framework/base/IObjectPool.h"

namespace Zu::Vantor {

class KivaObjectPool : public Kiva::ScriptBehaviour, public IObjectPool {
public:
    static constexpr int kDefaultMaxCacheNumber = 8;

    std::string poolName;
    bool callMethodGet = true;
    bool callMethodRelease = true;

    // Cached instances.
    int countInactive() const { return static_cast<int>(m_cacheObjList.size()); }

    Kiva::Object* presetAsset() const { return _presetAsset.Get(); }
    // Sets the template once; a different template on a pool that has one is
    // refused with an error line (the pool keeps its template).
    void SetPresetAsset(Kiva::Object* value);

    // The load's result when it is an engine object, else null.
    Kiva::Object* loadedAsset() const;
    // presetAsset when present, else loadedAsset.
    Kiva::Object* assetObject() const;
    // The asset type: the one set with the load parameters or taken from the
    // preset; null when neither is known.
    virtual const Kiva::Type* assetObjectType() const;
    // IObjectPool: assetObjectType(), or the engine object type when unknown.
    const Kiva::Type& objectType() const override;

    IAsyncOperation* loadAsyncOp() const { return _loadAsyncOp; }
    ILoadAssetAsyncAgent* loadAsyncAgent() const { return _loadAsyncAgent; }
    const std::string& loadAssetPath() const { return _loadAssetPath; }

    int maxCacheNumber() const { return _maxCacheNumber; }
    void SetMaxCacheNumber(int value) { onChangeMaxCacheNumber(value); }

    // An instance at the top level of the scene, active; null while the asset
    // is not loaded and the cache is empty.
    Kiva::Object* GetObject();
    template <class TObject>
    TObject* GetObject() {
        return dynamic_cast<TObject*>(GetObject());
    }
    // An instance under `parent`, active; null when it is not a scene object.
    Kiva::SceneObject* GetInstance(Kiva::Transform* parent);
    PoolObject GetObjectTypeless() override;

    // Gives an instance back (cached or destroyed, see the class comment).
    // A pool with neither preset nor load path adopts `obj` as its template.
    virtual void ReleaseObject(Kiva::Object* obj);
    // Releases *obj and empties the caller's variable.
    template <class T>
        requires std::derived_from<T, Kiva::Object>
    void ReleaseObject(T** obj) {
        if (!obj) return;
        T* o = *obj;
        ReleaseObject(static_cast<Kiva::Object*>(o));
        *obj = nullptr;
    }
    void ReleaseObject(std::nullptr_t) {}
    // IObjectPool: releases engine objects, ignores anything else.
    void ReleaseObject(PoolObject obj) override;

    // Loading by path ----------------------------------------------------
    void SetLoadAssetParams(ILoadAssetAsyncAgent* agent, std::string_view assetPath, const Kiva::Type* type);
    bool CanLoadAsset() const;
    // Starts the load once per set of parameters; `onComplete` (optional)
    // hears the operation's completion, never inside this call.
    void LoadAssetAsync(AsyncOperationCallback onComplete = {});
    // Starts the load when needed and blocks on the operation's WaitResult.
    void LoadAssetSync();
    void RemoveLoadOnComplete(const AsyncOperationCallback& onComplete);
    // Gives the load operation back to its agent; cached instances stay.
    void UnloadAsset();

    // An asset or a cached instance is at hand.
    bool CanGetObject() const;
    // Destroys every cached instance at the end of the frame.
    void ClearCache();
    // Makes `count` inactive instances and caches them (no hooks, no limit).
    void PrepareCache(int count);

protected:
    void Awake() override;
    void OnDestroy() override;

    virtual void onChangeMaxCacheNumber(int newValue);
    virtual bool IsCachedObjectValid(Kiva::Object* cacheObj) const;
    virtual Kiva::Object* OnGetOrNewObject(Kiva::Transform* parent, Kiva::Object* cacheObj, bool forceActive);
    virtual void OnReleaseOrDestroyObject(Kiva::Object* cacheObj, bool shouldDestroy);

    void OnCallMethodGet(Kiva::Object* obj);
    void OnCallMethodRelease(Kiva::Object* obj);

    int _maxCacheNumber = kDefaultMaxCacheNumber;

private:
    Kiva::Object* GetInstanceImpl(Kiva::Transform* parent);
    Kiva::Object* DoGetCachedObject();
    Kiva::Object* NewInstance(Kiva::Transform* parent);
    Kiva::SceneObject* HookTarget(Kiva::Object* obj) const;
    bool StartLoadIfNeeded();

    std::vector<Kiva::Ref<Kiva::Object>> m_cacheObjList;  // oldest first
    Kiva::Ref<Kiva::Object> _presetAsset;
    const Kiva::Type* _assetObjectType = nullptr;
    IAsyncOperation* _loadAsyncOp = nullptr;
    ILoadAssetAsyncAgent* _loadAsyncAgent = nullptr;
    std::string _loadAssetPath;
};

}  // namespace Zu::Vantor
