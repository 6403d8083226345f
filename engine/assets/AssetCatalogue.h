#pragma once
// The addressable-asset catalogue: assets, instances and scenes by key.
//
// Keys are paths relative to the content folder, exactly as stored there
// ("Assets/ABAsset/UI/Prefab/MainPanel.tmpl", "Assets/Scenes/Game.scene").
// A key resolves only by exact look-up in the catalogue built from a scan of
// the content folder; keys with "..", a leading "/" or a backslash are
// refused. No key is ever joined onto a file-system path unchecked.
//
// Asynchronous loads read and parse their file on the loader thread; the
// asset itself is built, and the completion fires, on the main thread during
// the frame loop's catalogue pump, on a later frame than the request and in
// request order: a load is due on the frame after its request (plus the test
// delay) and completes then, the pump finishing a read that the loader thread
// has not. The pump spends at most a per-frame time budget on completions,
// set by Application::backgroundLoadingPriority() (low: 2 ms, below normal:
// 4 ms, normal: 10 ms, high: 50 ms; at least one per frame); due loads past
// the budget complete on the next frames, still in request order.
// A template loaded through LoadAssetAsync stays parsed while it is loaded:
// InstantiateAsync of its key copies it without reading the file again. A subscriber added after completion is called at the next
// pump, never inside the subscribing call. WaitForCompletion finishes the
// load at once and fires the completion before returning, exactly once; for a
// scene operation the scene manager carries the load or unload out inside
// the wait.
//
// A scene load started with activateOnLoad = false completes (done,
// succeeded) once the scene manager holds it waiting for activation; its
// SceneResult then names the scene it becomes, and PercentComplete stays at
// 0.9 until the scene is activated (SceneInstance::ActivateAsync or
// AllowSceneActivation) and loaded, when it reads 1.
//
// Asset kinds by file extension:
//   .json .txt .bytes .csv   TextAsset
//   .tmpl                    object template (the result is its root SceneObject,
//                            or the root's component when a component type is asked for)
//   .asset                   DataAsset subclass (see DataAsset.h)
//   .spriteatlas .spriteatlasv2  SpriteAtlas (see SpriteAtlas.h)
//   other extensions          through a kind loader registered by a higher layer
//   .scene                   scenes, through LoadSceneAsync only
// Main thread only.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/core/TypeInfo.h"

namespace Kiva {

class SceneObject;
class Transform;
struct AssetOperationState;

enum class AssetStatus { None = 0, Succeeded = 1, Failed = 2 };

// The result of a catalogue scene load.
struct SceneInstance {
    SceneHandle scene;
    std::shared_ptr<SceneLoadOperation> load;
    // Lets a load started with activateOnLoad = false finish.
    void ActivateAsync() const {
        if (load) load->allowSceneActivation = true;
    }
};

// One catalogue operation. A cheap value: copies name the same operation.
class AssetOperation {
public:
    AssetOperation() = default;

    bool IsValid() const;  // false when empty or released
    bool IsDone() const;
    AssetStatus Status() const;
    float PercentComplete() const;
    Object* Result() const;  // the asset (a template's root or component), the instance root, or null
    template <class T>
    T* ResultAs() const { return dynamic_cast<T*>(Result()); }
    const SceneInstance& SceneResult() const;
    const std::string& Key() const;
    const std::string& Error() const;  // why it failed
    int Id() const;

    void AddCompleted(Action<AssetOperation> callback);
    void RemoveCompleted(const Action<AssetOperation>& callback);
    // Finishes the load now (blocking) and returns the result (null for scene
    // operations, whose result is SceneResult()).
    Object* WaitForCompletion();

    friend bool operator==(const AssetOperation& a, const AssetOperation& b) { return a.state_ == b.state_; }
    explicit AssetOperation(std::shared_ptr<AssetOperationState> s) : state_(std::move(s)) {}
    const std::shared_ptr<AssetOperationState>& State() const { return state_; }

private:
    std::shared_ptr<AssetOperationState> state_;
};

// Builds an asset of a custom kind (e.g. sprite atlases) from its parsed JSON,
// on the main thread. Null with `error` set on failure.
using AssetKindLoader = std::function<std::unique_ptr<Object>(const nlohmann::json& doc, std::string_view name, std::string& error)>;

class AssetCatalogue {
public:
    static AssetOperation InitializeAsync();
    static bool IsInitialized();

    static AssetOperation LoadAssetAsync(std::string_view key, const Type& wanted);
    template <class T>
    static AssetOperation LoadAssetAsync(std::string_view key) { return LoadAssetAsync(key, TypeOf<T>()); }
    // Loads the template and instantiates it under `parent`.
    static AssetOperation InstantiateAsync(std::string_view key, Transform* parent = nullptr, bool instantiateInWorldSpace = false);
    // As above, then places the instance at a world position and rotation.
    static AssetOperation InstantiateAsync(std::string_view key, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
    // Scene loads waiting to start begin in priority order (higher first,
    // equal priorities in request order); a load never starts before an
    // unload or a load requested earlier with a priority at least as high.
    static AssetOperation LoadSceneAsync(std::string_view key, LoadSceneMode mode = LoadSceneMode::Single, bool activateOnLoad = true,
                                         int priority = 100);
    static AssetOperation UnloadSceneAsync(const AssetOperation& sceneLoad);
    // Lets a scene load started with activateOnLoad = false finish, whether or
    // not the scene manager has begun it yet.
    static void AllowSceneActivation(const AssetOperation& sceneLoad);

    // Ends an operation: its asset is freed (a template is destroyed, an
    // instance is not) and the operation becomes invalid. Pending completions
    // of a released operation never fire.
    static void Release(const AssetOperation& op);
    // Destroys an instance made by InstantiateAsync; false when `instance` is not one.
    static bool ReleaseInstance(SceneObject* instance);

    static bool Exists(std::string_view key);
    // Whether `key` has the form of a catalogue key (relative, no "..", no backslash).
    static bool IsSafeKey(std::string_view key);

    static void RegisterKindLoader(std::string extension, AssetKindLoader loader);

    // Frame loop: delivers completions that are due.
    static void Pump();
    // Drops every operation and the catalogue (the engine's shutdown).
    static void Reset();
    static void SetContentRoot(const std::filesystem::path& root);  // default: Application::contentPath()

    // Operations not yet completed. Test-only controls (delays, failing keys)
    // are in engine/assets/AssetCatalogueControls.h.
    static std::size_t pendingCount();
};

// Loads from the engine's built-in resource folder (content/Resources):
// a path without extension, e.g. "NotAB/UI/Prefab/LoadingCanvas".
class ResourceRequest : public AsyncOperation {
public:
    Object* asset() const { return asset_.Get(); }

private:
    friend class Resources;
    friend class AssetCatalogue;
    Ref<Object> asset_;
};

class Resources {
public:
    // Blocking; the object is cached per path for the run. Null when missing.
    static Object* Load(std::string_view path, const Type& type);
    template <class T>
    static T* Load(std::string_view path) { return dynamic_cast<T*>(Load(path, TypeOf<T>())); }
    // Completes on a later frame, at the catalogue pump.
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, const Type& type);
    static void UnloadAll();
};

}  // namespace Kiva
