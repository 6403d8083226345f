#pragma once
// AAS: the static facade of the asset system over the addressable-asset
// catalogue. Every load through it (an asset, an instance, a scene) is named
// by an asset handle (a signed 32-bit number, never 0) and carried by one load
// record. Callers hold only handles: they start a load, hear its completion
// through callbacks, ask for its state or result by handle, and end it with
// ReleaseHandle, once. Nothing is reference counted: each call starts its own
// catalogue operation under its own handle.
//
// Completion: each load's callbacks run once, on the main thread, when the
// catalogue operation finishes (a failed load completes with an empty
// result). A callback set after completion is delivered by the per-frame pass
// that AASManager runs, on the next frame.
//
// Start-up: InstallStartHook() registers the reset that runs after the first
// scene has loaded (handle counter back to 0, maps emptied, pools pre-sized,
// the pump enabled). Call it before the engine starts.
//
// Failures are reported through return values (0, false, null) and the engine
// log; nothing here throws on bad input. Main thread only, no locks.
#include <any>
#include <memory>
#include <optional>
#include <functional>
#include <string>
#include <variant>
#include <vector>
#include <string_view>
#include <type_traits>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/RemoteCatalogue.h"
#include "engine/core/Delegate.h"
#include "engine/core/Format.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/async/Task.h"
#include "engine/core/TypeInfo.h"
#include "framework/assets/InstantiationParameters.h"
#include "framework/assets/LoaderData.h"
#include "framework/assets/LoaderDataCache.h"
#include "framework/assets/SceneLoaderData.h"

namespace Zu::Vantor::AASystem {

class AASManager;
class AASSetting;
class DataCacheBase;

class AAS {
public:
    static constexpr int InvalidHandle = 0;
    // Loading priority handed to every scene load.
    static constexpr int kLoadScenePriority = 100;

    using InstanceCallback = LoaderData<Kiva::SceneObject>::Callback;
    using SceneCallback = LoaderData<Kiva::SceneInstance>::Callback;

    // Registers the start-up reset with the engine (AfterFirstSceneLoad).
    static void InstallStartHook();

    // Assets ----------------------------------------------------------------

    // Starts an asynchronous load of the asset at catalogue key `path`.
    // Returns its handle, or 0 when nothing was started (empty path, or a
    // catalogue that refused the load: then the callback never runs).
    template <class T>
    static int LoadAssetAsync(std::string_view path, typename LoaderData<T>::Callback callback = {});
    // Loads and waits. The handle stays registered; the caller releases it.
    template <class T>
    static int LoadAssetSync(std::string_view path, typename LoaderData<T>::Value& result);

    // Ends a load: true when a registered handle was released.
    static bool ReleaseHandle(int handle);
    // As above; on success *handle becomes 0.
    static bool ReleaseHandle(int* handle);

    static LoaderDataBase* GetLoaderDataBase(int handle);
    // The record when it is a LoaderData<T> (a subtype included), else null.
    template <class T>
    static LoaderData<T>* GetLoaderData(int handle) {
        return dynamic_cast<LoaderData<T>*>(GetLoaderDataBase(handle));
    }

    static bool IsAnyLoading();
    // Blocks until the load has finished; the untyped result, or empty.
    static std::any WaitLoadedResultSync(int handle);
    template <class T>
    static typename LoaderData<T>::Value WaitLoadedResultSync(int handle);
    // Completes on the main thread once the load has finished: the result on
    // success (and while the handle still names the same load), else empty.
    template <class T>
    static Kiva::Task<typename LoaderData<T>::Value> WaitLoadedResultAsync(int handle);

    // Raised for every released handle, after it was unregistered and before
    // its catalogue operation is released.
    static Kiva::Event<int>& eHandleWillRelease();

    // Instances and scenes ----------------------------------------------------

    static int InstantiateAsync(std::string_view path, const InstantiationParameters& initParams, InstanceCallback callback = {});
    static int InstantiateAsync(std::string_view path, InstanceCallback callback = {});
    static int InstantiateSync(std::string_view path, const InstantiationParameters& initParams, Kiva::SceneObject*& instance);
    static int InstantiateSync(std::string_view path, Kiva::SceneObject*& instance);
    // Releases the handle of the instantiation that made `instance`; false for
    // objects it did not make or whose instantiation has not succeeded yet.
    static bool ReleaseInstance(Kiva::SceneObject* instance);
    // As above; on true *instance becomes null.
    static bool ReleaseInstance(Kiva::SceneObject** instance);

    // The scene replaces the open scenes.
    static int LoadSingleSceneAsync(std::string_view path, SceneCallback callback = {}, bool activateOnLoad = true);
    // The scene is added to the open scenes.
    static int LoadAdditiveSceneAsync(std::string_view path, SceneCallback callback = {}, bool activateOnLoad = true);
    // Lets a scene load started without activation activate (now when it has
    // loaded, else at its completion).
    static void ActivateOnLoadScene(int loadHandle);
    // Unloads the scene of a scene-load handle; the load handle is released
    // when the scene has unloaded.
    static int UnloadSceneAsync(int loadHandle, SceneCallback callback = {});

    static const InstantiationParameters& defaultInstanceParameters();

    // The per-frame pump, made when missing.
    static AASManager* manager();

    // Logging: "#AAS# " + message, at log or error level.
    static void LogInfo(std::string_view message);
    static void LogError(std::string_view message);
    template <class... Args>
    static void LogInfo(std::string_view pattern, const Args&... args) {
        LogInfo(std::string_view(Kiva::FormatIndexed(pattern, args...)));
    }
    template <class... Args>
    static void LogError(std::string_view pattern, const Args&... args) {
        LogError(std::string_view(Kiva::FormatIndexed(pattern, args...)));
    }

    // Settings file and remote roots (see AASSetting.h; nothing in the game's
    // start-up takes this road) ---------------------------------------------

    static std::string pathLocalSetting();   // streaming assets + "/" + relative path
    static std::string pathRemoteSetting();  // persistent data + "/" + relative path
    // Cached settings, read from their path while none is cached (a missing
    // file is tried again at the next read).
    static std::shared_ptr<AASSetting> localSetting();
    static std::shared_ptr<AASSetting> remoteSetting();
    // The stored root, else the first root of the remote settings, else of the
    // local ones, else empty (the fallback is not stored).
    static std::string remoteCDNRoot();
    static void SetRemoteCDNRoot(std::string root);
    static std::string remoteRelativeFolder();
    static void SetRemoteRelativeFolder(std::string folder);
    // Settles the remote settings and the CDN root, probing the roots with
    // `requestTimeOut` seconds of real time each; resumes frame by frame.
    static Kiva::Task<> InitSettingAsync(float requestTimeOut);
    // The first root (in rotation from a random start) whose settings file
    // downloads to `pathToSaveDownload` and reads; none when no root answers.
    static Kiva::Task<std::optional<std::string>> GetReachableRemoteSetting(std::shared_ptr<AASSetting> aasSetting,
                                                                           float requestTimeOut,
                                                                           std::string pathToSaveDownload,
                                                                           bool saveRemoteSet);
    static void DeleteRemoteSettingCacheFile();
    // Deletes the catalogue's cached "catalog_*" files, skipping any that are
    // already gone.
    static void DeleteRemoteCatalogCacheFile();
    static void ClearAllCacheFiles();
    // The catalogue's cache folder under the persistent data folder.
    static std::string catalogCacheFolder();
    // Catalogue road --------------------------------------------------------
    using CatalogKey = std::variant<std::string, std::shared_ptr<const Kiva::IKeyEvaluator>>;
    using LocationCallback = std::function<void(const Kiva::LocationPtr&)>;
    using ProgressCallback = std::function<void(const Kiva::LocationPtr&, float bundle, float overall)>;
    using FinishCallback = std::function<void(const Kiva::LocationPtr&, bool ok)>;

    // True when the catalogue initialised within `requestTimeOut` real seconds.
    static Kiva::Task<bool> InitAddressable(float requestTimeOut);
    // Catalogue ids with updates (possibly none), or no list on a failure.
    static Kiva::Task<std::optional<std::vector<std::string>>> CheckCatalogUpdate(float requestTimeOut);
    static Kiva::Task<std::vector<Kiva::LocatorPtr>> UpdateCatalogs(std::vector<std::string> catalogs);
    // Remote content bundles the locators' locations need, each once, in the
    // order first met; appended to `into` when given. Null without locators.
    static std::shared_ptr<std::vector<Kiva::LocationPtr>> GetRemoteBundleLocations(
        const std::vector<Kiva::LocatorPtr>* locators, std::shared_ptr<std::vector<Kiva::LocationPtr>> into = nullptr);
    static bool IsResourceLocatorRemoteBundle(const Kiva::LocationPtr& location);
    // Bundles loaded; -1 when `bundleLocations` is null.
    static Kiva::Task<int> DownloadRemoteBundles(std::shared_ptr<const std::vector<Kiva::LocationPtr>> bundleLocations,
                                                 LocationCallback onStart = {}, ProgressCallback onProgress = {},
                                                 FinishCallback onFinish = {});
    static std::int64_t ComputeLocationDataSize(const Kiva::LocationPtr& location);
    // Locations of the key's runtime key and `typeName` over every locator.
    static bool GetResourceLocations(const CatalogKey& key, std::string_view typeName,
                                     std::vector<Kiva::LocationPtr>& locations);
    static std::string EvaluateKey(const CatalogKey& key);
    static std::string ResolveInternalId(const std::string& id);
    static const Kiva::RemoteCatalogue::InternalIdTransform& PathTransformFunc();
    static void SetPathTransformFunc(Kiva::RemoteCatalogue::InternalIdTransform transform);

    // Forgets the cached settings and the chosen CDN root (the start hook).
    static void ResetSettingRoad();

    // Internal: records call this when a callback is set after completion.
    static void AddDelayCompleteHandle(int handle);
    // Internal: the per-frame delivery pass, run by AASManager.
    static void OnUpdate();

    // Tests and tools only: makes `lastHandle` the last handle issued.
    static void DebugSetLastHandleID(int lastHandle);

private:
    static int NextHandleID();
    static DataCacheBase* GetLoaderCache(const Kiva::Type& type);
    static DataCacheBase* AddLoaderCache(const Kiva::Type& type, std::unique_ptr<DataCacheBase> cache);
    static void RegisterHandle(int handle, LoaderDataBase* record);
    static void ReturnUnstarted(LoaderDataBase* record, int handle);
    static Kiva::AssetOperation StartAssetLoad(std::string_view path, const Kiva::Type& type);

    template <class T>
    static ILoaderDataCache<LoaderData<T>>* GetOrAddLoaderCache();

    static int LoadSceneAsync(std::string_view path, Kiva::LoadSceneMode mode, SceneCallback callback, bool activateOnLoad);
    static void InitEnterPlay();
    static void onInstantiateAsync(Kiva::AssetOperation operation);
    static void onKivaSceneUnloaded(Kiva::SceneHandle scene);
};

// Template members -------------------------------------------------------------

template <class T>
ILoaderDataCache<LoaderData<T>>* AAS::GetOrAddLoaderCache() {
    const Kiva::Type& type = Kiva::TypeOf<T>();
    DataCacheBase* cache = GetLoaderCache(type);
    if (!cache) cache = AddLoaderCache(type, std::make_unique<LoaderDataCache<LoaderData<T>>>(type));
    return dynamic_cast<ILoaderDataCache<LoaderData<T>>*>(cache);
}

template <class T>
int AAS::LoadAssetAsync(std::string_view path, typename LoaderData<T>::Callback callback) {
    const int handle = NextHandleID();
    ILoaderDataCache<LoaderData<T>>* pool = GetOrAddLoaderCache<T>();
    LoaderData<T>* record = pool ? pool->NewLoaderData(handle, path, false) : nullptr;
    if (!record) return InvalidHandle;
    Kiva::AssetOperation op = StartAssetLoad(path, Kiva::TypeOf<T>());
    if (!op.IsValid()) {
        ReturnUnstarted(record, handle);
        return InvalidHandle;
    }
    record->SetRequest(op);
    if (callback) record->SetCallback(std::move(callback));
    RegisterHandle(handle, record);
    return handle;
}

template <class T>
int AAS::LoadAssetSync(std::string_view path, typename LoaderData<T>::Value& result) {
    const int handle = LoadAssetAsync<T>(path, {});
    result = typename LoaderData<T>::Value{};
    if (handle != InvalidHandle) {
        if (LoaderData<T>* record = GetLoaderData<T>(handle); record && record->IsLoadValid()) {
            record->WaitResultObject();
            result = record->result();
        }
    }
    return handle;
}

template <class T>
typename LoaderData<T>::Value AAS::WaitLoadedResultSync(int handle) {
    LoaderData<T>* record = GetLoaderData<T>(handle);
    if (!record || !record->IsLoadValid()) return typename LoaderData<T>::Value{};
    record->WaitResultObject();
    return record->result();
}

template <class T>
Kiva::Task<typename LoaderData<T>::Value> AAS::WaitLoadedResultAsync(int handle) {
    using Value = typename LoaderData<T>::Value;
    LoaderData<T>* record = GetLoaderData<T>(handle);
    if (!record || !record->IsLoadValid()) co_return Value{};
    const auto serial = record->releaseCount();
    // Polled once per drain of the continuation queue, that is once per frame.
    while (GetLoaderData<T>(handle) == record && record->releaseCount() == serial && !record->IsLoadDone())
        co_await Kiva::Yield();
    if (GetLoaderData<T>(handle) != record || record->releaseCount() != serial || !record->IsLoadSuccess()) co_return Value{};
    co_return record->result();
}

}  // namespace Zu::Vantor::AASystem
