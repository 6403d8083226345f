// AAS: instantiations, scene loads and unloads, the scene-unloaded cleanup,
// the start-up reset and the pump.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/main/StartHooks.h"
#include "framework/assets/AAS.h"
#include "framework/assets/AASManager.h"
#include "framework/assets/AASState.h"

namespace Zu::Vantor::AASystem {
namespace {

Kiva::Action<Kiva::SceneHandle> SceneUnloadedHandler(void (*fn)(Kiva::SceneHandle)) { return Kiva::Action<Kiva::SceneHandle>::From(fn); }

}  // namespace

// Start-up -------------------------------------------------------------------------

void AAS::InstallStartHook() { Kiva::StartHooks::Register(Kiva::StartHookPoint::AfterFirstSceneLoad, &AAS::InitEnterPlay); }

// Resets the shared state and then rebuilds what the rest of this code relies on. Clear() drops
// every pool, so it has to come before the pools are added and pre-sized; run later, it would
// throw them away again.
void AAS::InitEnterPlay() {
    AASState& s = State();
    // No record is registered yet: the hook runs before anything has loaded.
    s.Clear();
    // This pool hands out SceneLoaderData, the type that LoadSceneAsync and ActivateOnLoadScene
    // cast their records to.
    AddLoaderCache(Kiva::TypeOf<Kiva::SceneInstance>(),
                   std::make_unique<LoaderDataCache<SceneLoaderData>>(Kiva::TypeOf<Kiva::SceneInstance>()));

    auto unloaded = SceneUnloadedHandler(&AAS::onKivaSceneUnloaded);
    // Removing first leaves one subscription when this runs again in the same process; a second
    // one would run the cleanup twice for each unloaded scene.
    Kiva::SceneManager::sceneUnloaded().Remove(unloaded);
    Kiva::SceneManager::sceneUnloaded().Add(unloaded);

    if (auto* objects = GetOrAddLoaderCache<Kiva::Object>()) objects->InitLoaderDataCache(kObjectPoolCapacity);
    if (auto* sceneObjects = GetOrAddLoaderCache<Kiva::SceneObject>()) sceneObjects->InitLoaderDataCache(kSceneObjectPoolCapacity);
    if (auto* scenes = GetOrAddLoaderCache<Kiva::SceneInstance>()) scenes->InitLoaderDataCache(kScenePoolCapacity);

    manager()->SetEnabled(true);
    ResetSettingRoad();
}

// Reuses the registered pump only while its scene object still exists; otherwise a new object and
// component are made, and the component registers itself in Awake.
AASManager* AAS::manager() {
    if (AASManager* m = AASManager::Instance(); m && !Kiva::IsMissing(m->GetSceneObject())) return m;
    Kiva::SceneObject* go = Kiva::SceneObject::Create(AASManager::kObjectName);
    return go->AddComponent<AASManager>();
}

const InstantiationParameters& AAS::defaultInstanceParameters() { return State().defaultInstanceParameters; }

// Instantiation -------------------------------------------------------------------------

int AAS::InstantiateAsync(std::string_view path, const InstantiationParameters& initParams, InstanceCallback callback) {
    const int handle = NextHandleID();
    ILoaderDataCache<LoaderData<Kiva::SceneObject>>* pool = GetOrAddLoaderCache<Kiva::SceneObject>();
    LoaderData<Kiva::SceneObject>* record = pool ? pool->NewLoaderData(handle, path, true) : nullptr;
    if (!record) return InvalidHandle;
    // With setPositionRotation set, the position and rotation are passed and
    // instantiateInWorldSpace is ignored; without it, the reverse holds.
    Kiva::AssetOperation op =
        initParams.setPositionRotation
            ? Kiva::AssetCatalogue::InstantiateAsync(path, initParams.position, initParams.rotation, initParams.parent)
            : Kiva::AssetCatalogue::InstantiateAsync(path, initParams.parent, initParams.instantiateInWorldSpace);
    // The record is not registered yet, so it goes straight back through ReturnUnstarted. The
    // callback has not been attached and is dropped uncalled; InvalidHandle is the caller's only
    // sign of failure.
    if (!op.IsValid()) {
        ReturnUnstarted(record, handle);
        return InvalidHandle;
    }
    record->SetRequest(op);
    if (callback) record->SetCallback(std::move(callback));
    // onInstantiateAsync looks the record up by handle, so the handle must be registered before
    // that handler can do its work.
    RegisterHandle(handle, record);
    // After the record's own handler, so the record's callbacks run first.
    op.AddCompleted(Kiva::Action<Kiva::AssetOperation>::From(&AAS::onInstantiateAsync));
    // The completion handler receives only the operation, so the operation's id is the key that
    // leads it back to the handle.
    State().loadingInstanceOpToHandle[op.Id()] = handle;
    return handle;
}

int AAS::InstantiateAsync(std::string_view path, InstanceCallback callback) {
    return InstantiateAsync(path, State().defaultInstanceParameters, std::move(callback));
}

// Moves a finished instantiation from the loading map to the instance map, where ReleaseInstance
// finds it. If operation 7 was started under handle 12 and produced an object with id 3001, the
// entry 7 -> 12 is erased and 3001 -> 12 is written.
void AAS::onInstantiateAsync(Kiva::AssetOperation operation) {
    AASState& s = State();
    Kiva::Object* result = operation.Result();
    if (operation.Status() != Kiva::AssetStatus::Succeeded || Kiva::IsMissing(result)) return;
    auto it = s.loadingInstanceOpToHandle.find(operation.Id());
    if (it == s.loadingInstanceOpToHandle.end()) return;
    const int handle = it->second;
    s.loadingInstanceOpToHandle.erase(it);
    // A handle released while its load was still running has no record left, so its object gets no
    // entry.
    if (GetLoaderDataBase(handle)) s.instanceToHandle[result->InstanceId()] = handle;
}

// Starts the asynchronous path without a callback and blocks until it is done. A valid handle does
// not promise an object: `instance` stays null when the record is gone or its load is not valid,
// and the caller still has a handle to release.
int AAS::InstantiateSync(std::string_view path, const InstantiationParameters& initParams, Kiva::SceneObject*& instance) {
    const int handle = InstantiateAsync(path, initParams, {});
    instance = nullptr;
    if (handle == InvalidHandle) return InvalidHandle;
    if (auto* record = GetLoaderData<Kiva::SceneObject>(handle); record && record->IsLoadValid()) {
        // The completion event, and with it the record's completion step, runs inside the wait.
        if (!record->IsLoadDone()) {
            Kiva::AssetOperation op = record->Request();
            op.WaitForCompletion();
        }
        instance = record->result();
    }
    return handle;
}

int AAS::InstantiateSync(std::string_view path, Kiva::SceneObject*& instance) {
    return InstantiateSync(path, State().defaultInstanceParameters, instance);
}

// Works from the object's id, so it finds only objects that onInstantiateAsync has entered in the
// map; for any other object it returns false and releases nothing.
bool AAS::ReleaseInstance(Kiva::SceneObject* instance) {
    if (!instance) return false;
    // The id stays readable after destruction.
    auto& map = State().instanceToHandle;
    auto it = map.find(instance->InstanceId());
    if (it == map.end()) return false;
    return ReleaseHandle(it->second);
}

// Clears the caller's pointer only after a successful release; on failure the pointer is left as
// it was.
bool AAS::ReleaseInstance(Kiva::SceneObject** instance) {
    if (!instance || !ReleaseInstance(*instance)) return false;
    *instance = nullptr;
    return true;
}

// Scenes --------------------------------------------------------------------------------

int AAS::LoadSingleSceneAsync(std::string_view path, SceneCallback callback, bool activateOnLoad) {
    return LoadSceneAsync(path, Kiva::LoadSceneMode::Single, std::move(callback), activateOnLoad);
}

int AAS::LoadAdditiveSceneAsync(std::string_view path, SceneCallback callback, bool activateOnLoad) {
    return LoadSceneAsync(path, Kiva::LoadSceneMode::Additive, std::move(callback), activateOnLoad);
}

int AAS::LoadSceneAsync(std::string_view path, Kiva::LoadSceneMode mode, SceneCallback callback, bool activateOnLoad) {
    const int handle = NextHandleID();
    ILoaderDataCache<LoaderData<Kiva::SceneInstance>>* pool = GetOrAddLoaderCache<Kiva::SceneInstance>();
    LoaderData<Kiva::SceneInstance>* drawn = pool ? pool->NewLoaderData(handle, path, false) : nullptr;
    if (!drawn) return InvalidHandle;
    auto* record = dynamic_cast<SceneLoaderData*>(drawn);
    if (!record) {
        // The scene pool is registered by the start hook; without it there is no scene record.
        ReturnUnstarted(drawn, handle);
        return InvalidHandle;
    }
    Kiva::AssetOperation op = Kiva::AssetCatalogue::LoadSceneAsync(path, mode, activateOnLoad, kLoadScenePriority);
    if (!op.IsValid()) {
        ReturnUnstarted(record, handle);
        return InvalidHandle;
    }
    record->SetAllowSceneActivation(activateOnLoad);
    record->SetRequest(op);
    if (callback) record->SetCallback(std::move(callback));
    RegisterHandle(handle, record);
    // onKivaSceneUnloaded searches this list for the load that belongs to an unloaded scene.
    State().sceneLoadHandles.push_back(handle);
    return handle;
}

// Lets a scene loaded with activateOnLoad false go live. An unknown handle, or one whose record is
// not a SceneLoaderData, is ignored. Both the record's flag and the catalogue's operation are
// updated.
void AAS::ActivateOnLoadScene(int loadHandle) {
    auto* record = dynamic_cast<SceneLoaderData*>(GetLoaderData<Kiva::SceneInstance>(loadHandle));
    if (!record) return;
    record->SetAllowSceneActivation(true);
    // The engine's scene load waits for activation before it reports done;
    // the catalogue lets it through whether or not it has started it yet.
    Kiva::AssetCatalogue::AllowSceneActivation(record->Request());
}

// The unload gets a handle and record of its own, separate from the load's. The load must still be
// registered, because its request tells the catalogue what to unload, and its path is copied to
// the new record.
int AAS::UnloadSceneAsync(int loadHandle, SceneCallback callback) {
    LoaderData<Kiva::SceneInstance>* loadRecord = GetLoaderData<Kiva::SceneInstance>(loadHandle);
    if (!loadRecord) return InvalidHandle;
    const int handle = NextHandleID();
    ILoaderDataCache<LoaderData<Kiva::SceneInstance>>* pool = GetOrAddLoaderCache<Kiva::SceneInstance>();
    LoaderData<Kiva::SceneInstance>* record = pool ? pool->NewLoaderData(handle, loadRecord->path(), false) : nullptr;
    if (!record) return InvalidHandle;
    Kiva::AssetOperation op = Kiva::AssetCatalogue::UnloadSceneAsync(loadRecord->Request());
    if (!op.IsValid()) {
        ReturnUnstarted(record, handle);
        return InvalidHandle;
    }
    // internalID means different things in the two scene lists: here it is the load's handle,
    // while for a load record the cleanup compares it with the engine's scene handle. The cleanup
    // uses this link to pair an unload with its load.
    record->SetInternalID(loadHandle);
    record->SetRequest(op);
    if (callback) record->SetCallback(std::move(callback));
    RegisterHandle(handle, record);
    State().sceneUnLoadHandles.push_back(handle);
    return handle;
}

// Scene-unloaded cleanup: collect first, release afterwards, so no map or list
// changes while it is walked.
void AAS::onKivaSceneUnloaded(Kiva::SceneHandle scene) {
    AASState& s = State();
    const int unloaded = scene.handle;
    auto& list = s.tempIntList;

    list.clear();
    for (const auto& [instanceId, handle] : s.instanceToHandle) {
        auto* record = dynamic_cast<LoaderData<Kiva::SceneObject>*>(GetLoaderDataBase(handle));
        if (!record || !record->isInstance()) continue;
        Kiva::SceneObject* obj = record->result();
        // Skips objects that live in another scene. A record with no result is collected together
        // with those whose object belongs to the unloaded scene.
        if (obj && obj->GetScene().handle != unloaded) continue;
        list.push_back(handle);
    }
    for (auto it = list.rbegin(); it != list.rend(); ++it) ReleaseHandle(*it);
    list.clear();

    for (int handle : s.sceneLoadHandles) {
        LoaderDataBase* record = GetLoaderDataBase(handle);
        // The type is checked before the id, since internalID is an engine scene handle only for
        // scene records. The search stops at the first match, so one event releases at most one
        // load.
        if (record && record->type() == &Kiva::TypeOf<Kiva::SceneInstance>() && record->internalID() == unloaded) {
            list.push_back(handle);
            break;
        }
    }
    for (int handle : s.sceneUnLoadHandles) {
        LoaderDataBase* record = GetLoaderDataBase(handle);
        if (!record) continue;
        const int load = record->internalID();
        // An unload is kept while its load is registered and not about to be released. Say load 5
        // matched above and unload 9 has internalID 5: 9 is appended, the list is 5, 9, and the
        // backward walk releases 9 before 5. Unload 11 of a still registered load 6 stays. An
        // unload whose load is already gone is collected too.
        if (GetLoaderDataBase(load) && std::find(list.begin(), list.end(), load) == list.end()) continue;
        list.push_back(handle);
    }
    for (auto it = list.rbegin(); it != list.rend(); ++it) ReleaseHandle(*it);
    list.clear();
}

}  // namespace Zu::Vantor::AASystem
