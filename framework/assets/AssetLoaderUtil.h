#pragma once
// AssetLoaderUtil: the game's door to the asset system. Every game path
// passes the path rules (ParsePath), which place it in the local asset tree
// ("Assets/ABAsset/...") or the remote one ("Assets/ABAssetRemote/..."), and
// the loads go to AAS. The handles of these loads are not kept (the assets
// stay loaded for the run) except in the form that hands the handle back.
//
// Callbacks run in the asset system's completion delivery, on the main
// thread, never inside the call that started the load. `succ` is true only
// when the load succeeded with a result; a missing asset calls back with
// null and false. A game path without any "." is refused ("No file suffix"):
// no load starts and no callback runs.
//
// A single-instance scene component; its operations are static and the
// instance only runs the routines of the resource-folder road (a dormant
// alternative to the asset system, switched off). Main thread only.
#include <any>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/async/Promise.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/core/TypeInfo.h"
#include "framework/assets/AAS.h"
#include "framework/assets/AssetLoadedDelegates.h"
#include "framework/base/MonoSingleton.h"

namespace Game::Framework {

class AssetLoaderUtil : public MonoSingleton<AssetLoaderUtil> {
public:
    static constexpr const char* kLocalRoot = "Assets/ABAsset/";
    static constexpr const char* kRemoteRoot = "Assets/ABAssetRemote/";
    static constexpr const char* kSceneFolder = "Assets/Scenes/";
    static constexpr const char* kSceneExtension = ".scene";

    // The catalogue key of a game path; "" (and an error line) when the path has no ".".
    static std::string ParsePath(std::string_view path, bool isRemote);

    // Loads and waits; the asset or null.
    template <class T>
    static T* LoadAsset(std::string_view path);

    template <class T>
    static void LoadAssetAsync(std::string_view path, OnAssetLoaded<T> cb, bool isRemote = false);
    // Local tree; the callback also receives the handle, for ReleaseAsset.
    template <class T>
    static void LoadAssetAsync(std::string_view path, OnAssetLoadedWithAssetID<T> cb);
    // Local tree; the callback also receives `par`.
    template <class T>
    static void LoadAssetAsync(std::string_view path, std::any par, OnAssetLoadedPar<T> cb);
    template <class T, class W>
        requires(!std::is_same_v<W, std::any>)
    static void LoadAssetAsync(std::string_view path, W par, std::type_identity_t<OnAssetLoadedPar<T, W>> cb);

    static void ReleaseAsset(int id);

    // Loads "Assets/Scenes/" + path + ".scene", replacing the open scenes or
    // (additive) added to them, activated on load; cb(succ, resolved key).
    static void LoadSceneAsync(std::string_view path, OnSceneLoaded cb, bool additive = false);
    // Resolves when the scene has loaded; rejects with "LoadSceneAsync Error".
    static Kiva::Promise<void> LoadScenePromise(std::string_view path, bool additive = false);

    // The catalogue location's internal id, unchanged (not installed anywhere).
    static std::string InternalIdTransformFunc(const std::string& internalId) { return internalId; }

    void Dispose() override {}

private:
    // The switch of the resource-folder road; nothing turns it on.
    static inline bool UseResourceLoad = false;

    static std::string ParseResourcePath(std::string_view path);
    // An error line in the game's tagged form: "<tag>: [<real time>]<message>".
    static void LogE(std::string_view tag, std::string_view message);
    static bool Succeeded(int handle, const void* result) { return handle != Zu::Vantor::AASystem::AAS::InvalidHandle && result; }

    template <class T>
    Kiva::Routine ResourceLoadRoutine(std::string name, OnAssetLoaded<T> cb);
    Kiva::Routine ResourceSceneRoutine(std::string path, OnSceneLoaded cb, bool additive);
};

// Template members -----------------------------------------------------------------

template <class T>
T* AssetLoaderUtil::LoadAsset(std::string_view path) {
    if (UseResourceLoad) return Kiva::Resources::Load<T>(ParseResourcePath(path));
    T* result = nullptr;
    Zu::Vantor::AASystem::AAS::LoadAssetSync<T>(ParsePath(path, false), result);
    return result;
}

template <class T>
void AssetLoaderUtil::LoadAssetAsync(std::string_view path, OnAssetLoaded<T> cb, bool isRemote) {
    if (UseResourceLoad) {
        Instance()->StartRoutine(Instance()->ResourceLoadRoutine<T>(ParseResourcePath(path), std::move(cb)));
        return;
    }
    std::string gamePath(path);
    Zu::Vantor::AASystem::AAS::LoadAssetAsync<T>(ParsePath(path, isRemote), [cb = std::move(cb), gamePath](int handle, T* asset) {
        if (cb) cb(asset, Succeeded(handle, asset), gamePath);
    });
}

template <class T>
void AssetLoaderUtil::LoadAssetAsync(std::string_view path, OnAssetLoadedWithAssetID<T> cb) {
    std::string gamePath(path);
    Zu::Vantor::AASystem::AAS::LoadAssetAsync<T>(ParsePath(path, false), [cb = std::move(cb), gamePath](int handle, T* asset) {
        if (cb) cb(asset, Succeeded(handle, asset), gamePath, handle);
    });
}

template <class T>
void AssetLoaderUtil::LoadAssetAsync(std::string_view path, std::any par, OnAssetLoadedPar<T> cb) {
    LoadAssetAsync<T>(
        path,
        OnAssetLoaded<T>([cb = std::move(cb), par = std::move(par)](T* obj, bool succ, const std::string& p) {
            if (cb) cb(obj, succ, p, par);
        }),
        false);
}

template <class T, class W>
    requires(!std::is_same_v<W, std::any>)
void AssetLoaderUtil::LoadAssetAsync(std::string_view path, W par, std::type_identity_t<OnAssetLoadedPar<T, W>> cb) {
    LoadAssetAsync<T>(
        path,
        OnAssetLoaded<T>([cb = std::move(cb), par = std::move(par)](T* obj, bool succ, const std::string& p) {
            if (cb) cb(obj, succ, p, par);
        }),
        false);
}

template <class T>
Kiva::Routine AssetLoaderUtil::ResourceLoadRoutine(std::string name, OnAssetLoaded<T> cb) {
    std::shared_ptr<Kiva::ResourceRequest> request = Kiva::Resources::LoadAsync(name, Kiva::TypeOf<T>());
    co_await request;
    Kiva::Object* asset = request ? request->asset() : nullptr;
    if (!asset) {
        LogE("AssetLoaderUtil", Kiva::FormatIndexed("Async Load asset failed : {0}", name));
        if (cb) cb(nullptr, false, name);
        co_return;
    }
    if (cb) cb(dynamic_cast<T*>(asset), true, name);
}

}  // namespace Game::Framework
