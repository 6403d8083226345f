/*
 * Queues scene loads and unloads and carries them out when the frame loop calls ProcessPending, or
 * earlier through FinishNow. Both end in Perform or Unload, which change the scene records held by
 * World and raise the scene events. The queues and events sit in one static State, while World
 * holds the active scene's handle. Callers keep a SceneHandle, a plain number looked up in World
 * on each query, so a handle to a scene that is gone gives empty answers.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneObject.h"
#include "internal/World.h"

namespace Kiva {
namespace {

// The handle is stored, not a record pointer, so a scene that is already gone when its turn comes
// is simply not found.
struct PendingUnload {
    int handle;
    std::shared_ptr<AsyncOperation> op;
};

struct State {
    Event<SceneHandle, LoadSceneMode> loaded;
    Event<SceneHandle> unloaded;
    Event<SceneHandle, SceneHandle> activeChanged;
    // In request order. The shared pointer keeps an operation alive when the caller drops it, as
    // LoadScene does.
    std::vector<std::shared_ptr<SceneLoadOperation>> loads;
    std::vector<PendingUnload> unloads;
};

// Built on first use, so subscribing to an event does not depend on the order in which static
// objects are initialised.
State& S() {
    static State s;
    return s;
}

// Drops the folders and the last extension: "levels/boot.json" gives "boot".
std::string SceneNameOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// The new handle is stored before the event, so a listener that asks for the active scene gets the
// new one. Setting the scene that is already active raises nothing.
void SetActiveInternal(int handle) {
    World& w = World::Get();
    if (w.activeScene == handle) return;
    const SceneHandle old{w.activeScene};
    w.activeScene = handle;
    S().activeChanged.Invoke(old, SceneHandle{handle});
}

// The objects go first and the record last, so listeners of the unloaded event can still read the
// scene's name and path through its handle. Unknown handles and those of zero or below are
// ignored.
void Unload(int handle) {
    World& w = World::Get();
    SceneRecord* s = w.FindScene(handle);
    if (!s || handle <= 0) return;
    w.UnloadSceneObjects(*s);
    S().unloaded.Invoke(SceneHandle{handle});
    w.EraseScene(handle);
}

// Builds the scene and, for a single load, retires the others afterwards.
// `reserved`: the handle an asynchronous load took at its request, or 0.
SceneHandle Perform(const std::string& path, LoadSceneMode mode, const std::string& name, int reserved = 0) {
    World& w = World::Get();
    // Gathered before the new record exists, so the new scene is not in the list. Handles are kept
    // because Unload erases records while the list is being walked.
    std::vector<int> old;
    if (mode == LoadSceneMode::Single)
        for (auto& s : w.Scenes()) old.push_back(s->handle);
    SceneRecord& rec = w.CreateScene(name.empty() ? SceneNameOf(path) : name, path, reserved);
    const int handle = rec.handle;
    // Objects created while the new scene wakes belong to it, so it is the
    // active scene during the build; the change is announced once it is up.
    const int previous = w.activeScene;
    // An additive load takes over as active scene only when there is none yet (handle 0).
    const bool activate = mode == LoadSceneMode::Single || previous == 0;
    if (activate) w.activeScene = handle;
    // On failure the previous active scene is put back and the new record erased. No event has
    // been raised and no old scene touched by then, so a failed single load leaves the old scenes
    // loaded. An empty path reads no file.
    if (!path.empty() && !SceneFile::LoadInto(path, handle)) {
        w.activeScene = previous;
        w.EraseScene(handle);
        return SceneHandle{};
    }
    if (activate && previous != handle) S().activeChanged.Invoke(SceneHandle{previous}, SceneHandle{handle});
    S().loaded.Invoke(SceneHandle{handle}, mode);
    for (int h : old) Unload(h);
    return SceneHandle{handle};
}

// Passes in the handle reserved at the request and takes back Perform's result, which is empty on
// failure. Both result fields are set before Complete, so whoever it notifies can read them.
void CarryOut(SceneLoadOperation& op) {
    op.scene = Perform(op.path, op.mode, {}, op.scene.handle);
    op.failed = !op.scene.IsValid();
    op.Complete();
}

void CarryOut(const PendingUnload& u) {
    World& w = World::Get();
    // Read before Unload, while the scene still has its record. If scenes 3 and 5 are loaded and 3
    // is active, unloading 3 makes 5 active; with no scene left the active handle becomes 0.
    const bool wasActive = w.activeScene == u.handle;
    Unload(u.handle);
    if (wasActive) SetActiveInternal(w.Scenes().empty() ? 0 : w.Scenes().front()->handle);
    u.op->Complete();
}

}  // namespace

// SceneHandle -------------------------------------------------------------------

bool SceneHandle::IsValid() const { return handle != 0 && World::Get().FindScene(handle) != nullptr; }
// Stricter than IsValid: the asset scene has a handle but does not count as loaded, so it can be
// neither unloaded nor made active.
bool SceneHandle::isLoaded() const {
    const SceneRecord* s = World::Get().FindScene(handle);
    return s && s->isLoaded && handle != kAssetSceneHandle;
}
std::string SceneHandle::name() const {
    const SceneRecord* s = World::Get().FindScene(handle);
    return s ? s->name : std::string();
}
std::string SceneHandle::path() const {
    const SceneRecord* s = World::Get().FindScene(handle);
    return s ? s->path : std::string();
}
int SceneHandle::buildIndex() const {
    const SceneRecord* s = World::Get().FindScene(handle);
    return s ? s->buildIndex : -1;
}
int SceneHandle::rootCount() const {
    const SceneRecord* s = World::Get().FindScene(handle);
    return s ? static_cast<int>(s->roots.size()) : 0;
}
// Appends to `out` without clearing it, and leaves out roots already marked destroyed, which
// rootCount still counts.
void SceneHandle::GetRootObjects(std::vector<SceneObject*>& out) const {
    if (const SceneRecord* s = World::Get().FindScene(handle))
        for (SceneObject* r : s->roots.items())
            if (!r->IsDestroyed()) out.push_back(r);
}
std::vector<SceneObject*> SceneHandle::GetRootObjects() const {
    std::vector<SceneObject*> out;
    GetRootObjects(out);
    return out;
}

// SceneManager -------------------------------------------------------------------

void SceneManager::LoadScene(const std::string& path, LoadSceneMode mode) { LoadSceneAsync(path, mode); }

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& path, LoadSceneMode mode) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->path = path;
    op->mode = mode;
    // Known from the request on, so a load that waits for activation already
    // names the scene it will become.
    op->scene = SceneHandle{World::Get().ReserveSceneHandle()};
    S().loads.push_back(op);
    return op;
}

// Returns null, not a failed operation, when the scene is not loaded, so callers must check before
// waiting on it.
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(SceneHandle scene) {
    auto op = std::make_shared<AsyncOperation>();
    if (!scene.isLoaded() || scene.handle <= 0) {
        Log::Error("UnloadSceneAsync: the scene is not loaded");
        return nullptr;
    }
    S().unloads.push_back({scene.handle, op});
    return op;
}

// Goes around the queue: the scene is built and the events are raised inside this call.
SceneHandle SceneManager::LoadSceneNow(const std::string& path, LoadSceneMode mode) { return Perform(path, mode, {}); }

SceneHandle SceneManager::CreateScene(const std::string& name) {
    World& w = World::Get();
    SceneRecord& rec = w.CreateScene(name, {});
    if (w.activeScene == 0) SetActiveInternal(rec.handle);
    return SceneHandle{rec.handle};
}

// Loads run before unloads. The size is read again on each turn, so a load requested by a waking
// object is carried out in this same call.
void SceneManager::ProcessPending() {
    State& s = S();
    if (!s.loads.empty()) {
        // Loads complete in request order; one waiting for activation holds
        // back those behind it.
        std::size_t i = 0;
        for (; i < s.loads.size(); ++i) {
            auto op = s.loads[i];
            if (!op->allowSceneActivation) {
                op->SetProgress(0.9f);
                break;
            }
            CarryOut(*op);
        }
        // Removes only the finished front part. With three loads and the second one waiting, i
        // stops at 1 and two stay queued.
        s.loads.erase(s.loads.begin(), s.loads.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!s.unloads.empty()) {
        // The batch is moved out first, so an unload requested by a hook or listener joins the
        // emptied queue and waits for the next call.
        auto batch = std::move(s.unloads);
        s.unloads.clear();
        for (auto& u : batch) CarryOut(u);
    }
}

bool SceneManager::FinishNow(const AsyncOperation* op) {
    State& s = S();
    for (auto it = s.loads.begin(); it != s.loads.end(); ++it) {
        if (it->get() != op) continue;
        if (!(*it)->allowSceneActivation) {
            (*it)->SetProgress(0.9f);
            return true;
        }
        // Copied and taken off the queue before it runs: hooks may add requests, which would
        // invalidate the iterator, and the load must not be carried out a second time. It also
        // overtakes loads requested earlier.
        const std::shared_ptr<SceneLoadOperation> load = *it;
        s.loads.erase(it);
        CarryOut(*load);
        return true;
    }
    for (auto it = s.unloads.begin(); it != s.unloads.end(); ++it) {
        if (it->op.get() != op) continue;
        const PendingUnload u = *it;
        s.unloads.erase(it);
        CarryOut(u);
        return true;
    }
    return false;
}

SceneHandle SceneManager::GetActiveScene() { return SceneHandle{World::Get().activeScene}; }

bool SceneManager::SetActiveScene(SceneHandle scene) {
    if (!scene.isLoaded() || scene.handle <= 0) return false;
    SetActiveInternal(scene.handle);
    return true;
}

int SceneManager::sceneCount() { return static_cast<int>(World::Get().Scenes().size()); }

SceneHandle SceneManager::GetSceneAt(int index) {
    auto& v = World::Get().Scenes();
    if (index < 0 || index >= static_cast<int>(v.size())) return SceneHandle{};
    return SceneHandle{v[static_cast<std::size_t>(index)]->handle};
}

SceneHandle SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : World::Get().Scenes())
        if (s->name == name) return SceneHandle{s->handle};
    return SceneHandle{};
}

Event<SceneHandle, LoadSceneMode>& SceneManager::sceneLoaded() { return S().loaded; }
Event<SceneHandle>& SceneManager::sceneUnloaded() { return S().unloaded; }
Event<SceneHandle, SceneHandle>& SceneManager::activeSceneChanged() { return S().activeChanged; }

// Drops the requests without completing their operations. Event subscriptions stay.
void SceneManager::Reset() {
    S().loads.clear();
    S().unloads.clear();
}

}  // namespace Kiva
