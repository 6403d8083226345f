#pragma once
// Scenes: data files in content/ holding a tree of objects, their components
// and field values (see SceneFile.h for the format).
//
// Loading single replaces every loaded scene except the objects marked to
// survive scene loads; the new scene's objects have woken and it is active
// before the old scenes are reported unloaded. Loading additive keeps the
// others. Loads are carried out at the start of a frame (after the clocks);
// an asynchronous load with allowSceneActivation off waits at progress 0.9
// until it is switched on.
//
// Events, in order, for a single load of B replacing A:
//   B's Awake/OnEnable, activeSceneChanged(A, B), sceneLoaded(B, Single),
//   A's OnDisable/OnDestroy, sceneUnloaded(A)
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/async/AsyncOperation.h"
#include "engine/core/Delegate.h"

namespace Kiva {

class SceneObject;

enum class LoadSceneMode { Single = 0, Additive = 1 };

// A value naming one scene; stays comparable after the scene is unloaded.
struct SceneHandle {
    int handle = 0;

    bool IsValid() const;
    bool isLoaded() const;
    std::string name() const;
    std::string path() const;
    int buildIndex() const;
    int rootCount() const;
    void GetRootObjects(std::vector<SceneObject*>& out) const;
    std::vector<SceneObject*> GetRootObjects() const;
    friend bool operator==(SceneHandle a, SceneHandle b) { return a.handle == b.handle; }
};

class SceneLoadOperation;

class SceneManager {
public:
    // Loads a scene file (a path relative to Application::contentPath(), or absolute)
    // at the start of the next frame.
    static void LoadScene(const std::string& path, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& path, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(SceneHandle scene);
    // Loads at once (start-up); returns the scene or an invalid handle on failure.
    static SceneHandle LoadSceneNow(const std::string& path, LoadSceneMode mode = LoadSceneMode::Single);
    // An empty loaded scene (start-up without a boot file, tests).
    static SceneHandle CreateScene(const std::string& name);

    static SceneHandle GetActiveScene();
    static bool SetActiveScene(SceneHandle scene);
    static int sceneCount();
    static SceneHandle GetSceneAt(int index);
    static SceneHandle GetSceneByName(const std::string& name);

    static Event<SceneHandle, LoadSceneMode>& sceneLoaded();
    static Event<SceneHandle>& sceneUnloaded();
    static Event<SceneHandle, SceneHandle>& activeSceneChanged();

    // Frame loop: carries out pending loads and unloads.
    static void ProcessPending();
    // Carries out one pending asynchronous load or unload at once (a blocking
    // wait); a load waiting for activation stays waiting, at progress 0.9.
    // False when `op` is not pending here.
    static bool FinishNow(const AsyncOperation* op);
    static void Reset();
};

// The operation of an asynchronous scene load.
class SceneLoadOperation : public AsyncOperation {
public:
    std::string path;
    LoadSceneMode mode = LoadSceneMode::Single;
    // The scene this load becomes: its handle is known from the request on,
    // it is valid (IsValid) once loaded, and empty after a failed load.
    SceneHandle scene;
    bool failed = false;
};

}  // namespace Kiva
