/*
 * Issues asset handles, maps each to its load record and takes loads down again. The methods share
 * one AASState, reached through State(): the handle counter, the record map, a pool per asset
 * type, the instance and scene indexes and the late-completion lists. A load takes a number from
 * NextHandleID, gets its record from a pool and enters the map through RegisterHandle.
 * ReleaseHandle undoes this, cleaning the indexes before the record goes back to its pool.
 * AddDelayCompleteHandle queues handles whose callback was set late, and OnUpdate delivers them.
 */
#include "framework/assets/AAS.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "framework/assets/AASState.h"

namespace Zu::Vantor::AASystem {

AASState::AASState() { Clear(); }

// eHandleWillRelease is left alone, so its subscribers survive a reset. Clearing typeToLoaderCache
// destroys the pools it owns, so no pool pointer obtained earlier may be used afterwards.
void AASState::Clear() {
    genUniqueID = 0;
    handleToData.clear();
    handleToData.reserve(kHandleMapCapacity);
    typeToLoaderCache.clear();
    typeToLoaderCache.reserve(kPoolRegistryCapacity);
    for (auto& list : delayCompleteHandles) {
        list.clear();
        list.reserve(kDelayListCapacity);
    }
    delayCompletePingPong = 0;
    delayCompleteCalled.clear();
    instanceToHandle.clear();
    instanceToHandle.reserve(kInstanceMapCapacity);
    loadingInstanceOpToHandle.clear();
    loadingInstanceOpToHandle.reserve(kInstanceMapCapacity);
    sceneLoadHandles.clear();
    sceneLoadHandles.reserve(kSceneListCapacity);
    sceneUnLoadHandles.clear();
    sceneUnLoadHandles.reserve(kSceneListCapacity);
    handleToSceneName.clear();
    tempIntList.clear();
}

AASState& State() {
    static AASState* const state = new AASState();  // never freed: handles may be released from static destructors
    return *state;
}

// Handles and pools -------------------------------------------------------------

int AAS::NextHandleID() {
    AASState& s = State();
    do {
        // 32-bit wrap-around; 0 is never issued, registered values are skipped.
        auto next = static_cast<std::uint32_t>(s.genUniqueID) + 1u;
        // Follows handle -1 (0xFFFFFFFF), whose successor wraps to 0, the value callers read as
        // InvalidHandle; the count resumes at 1.
        if (next == 0u) next = 1u;
        // Counting is unsigned so that it may pass the signed maximum: after 2147483647 comes
        // -2147483648, then the negatives upwards. Valid handles can therefore be negative;
        // compare with 0, not with "greater than 0".
        s.genUniqueID = static_cast<int>(next);
    } while (s.handleToData.contains(s.genUniqueID));
    // The number is not registered yet. A load that is refused uses it up, and the next call moves
    // on.
    return s.genUniqueID;
}

void AAS::DebugSetLastHandleID(int lastHandle) { State().genUniqueID = lastHandle; }

DataCacheBase* AAS::GetLoaderCache(const Kiva::Type& type) {
    auto& reg = State().typeToLoaderCache;
    // Pools are looked up by the address of the Type object, so a type must be represented by one
    // and the same object everywhere.
    auto it = reg.find(&type);
    return it == reg.end() ? nullptr : it->second.get();
}

DataCacheBase* AAS::AddLoaderCache(const Kiva::Type& type, std::unique_ptr<DataCacheBase> cache) {
    auto& slot = State().typeToLoaderCache[&type];
    // An existing pool in the slot would be destroyed here, so look with GetLoaderCache first. The
    // map keeps ownership; the returned pointer is only borrowed.
    slot = std::move(cache);
    return slot.get();
}

void AAS::RegisterHandle(int handle, LoaderDataBase* record) { State().handleToData[handle] = record; }

// Takes back a record whose load was refused. The handle was never registered, so there is no map
// entry to erase and no release event to raise.
void AAS::ReturnUnstarted(LoaderDataBase* record, int handle) {
    record->ReleaseData();
    if (DataCacheBase* pool = record->type() ? GetLoaderCache(*record->type()) : nullptr) pool->ReturnDataToCache(handle);
}

Kiva::AssetOperation AAS::StartAssetLoad(std::string_view path, const Kiva::Type& type) {
    return Kiva::AssetCatalogue::LoadAssetAsync(path, type);
}

LoaderDataBase* AAS::GetLoaderDataBase(int handle) {
    auto& map = State().handleToData;
    auto it = map.find(handle);
    return it == map.end() ? nullptr : it->second;
}

// Release ------------------------------------------------------------------------

bool AAS::ReleaseHandle(int handle) {
    AASState& s = State();
    auto it = s.handleToData.find(handle);
    // Covers 0, unknown numbers and a second release of the same handle.
    if (it == s.handleToData.end()) return false;
    LoaderDataBase* record = it->second;

    if (!record->isInstance() && record->type() == &Kiva::TypeOf<Kiva::SceneInstance>()) {
        std::erase(s.sceneUnLoadHandles, handle);
        std::erase(s.sceneLoadHandles, handle);
    }
    if (record->isInstance()) {
        if (auto* inst = dynamic_cast<LoaderData<Kiva::SceneObject>*>(record)) {
            const Kiva::AssetOperation& op = inst->Request();
            if (op.IsValid()) {
                // The request is only reachable as const here, so the subscription is removed
                // through a copy.
                Kiva::AssetOperation copy = op;
                copy.RemoveCompleted(Kiva::Action<Kiva::AssetOperation>::From(&AAS::onInstantiateAsync));
                // Not yet succeeded: its pending entry goes with the handle.
                s.loadingInstanceOpToHandle.erase(op.Id());
            }
            bool dropped = false;
            const int id = inst->internalID();
            if (id != 0) {
                auto found = s.instanceToHandle.find(id);
                // The entry is dropped only if it still names this handle; another handle's entry
                // under the same id stays.
                if (found != s.instanceToHandle.end() && found->second == handle) {
                    s.instanceToHandle.erase(found);
                    dropped = true;
                }
            }
            if (!dropped) {
                // Fallback when the record's id is 0 or leads elsewhere: search by handle, at the
                // cost of a walk over all instances.
                auto found = std::find_if(s.instanceToHandle.begin(), s.instanceToHandle.end(),
                                          [handle](const auto& e) { return e.second == handle; });
                if (found != s.instanceToHandle.end()) s.instanceToHandle.erase(found);
            }
        }
    }
    // Unregistering before the event means a listener that releases the same handle again gets
    // false instead of recursing, and a lookup by handle gives null. The record pointer was saved
    // above because the iterator dies here.
    s.handleToData.erase(it);
    if (!s.eHandleWillRelease.Empty()) s.eHandleWillRelease.Invoke(handle);
    record->ReleaseData();
    if (DataCacheBase* pool = record->type() ? GetLoaderCache(*record->type()) : nullptr) pool->ReturnDataToCache(handle);
    return true;
}

bool AAS::ReleaseHandle(int* handle) {
    if (!handle) return false;
    // On failure the caller's variable keeps its value; it becomes 0 only after a real release.
    if (!ReleaseHandle(*handle)) return false;
    *handle = InvalidHandle;
    return true;
}

Kiva::Event<int>& AAS::eHandleWillRelease() { return State().eHandleWillRelease; }

// Queries and waits -----------------------------------------------------------------

bool AAS::IsAnyLoading() {
    for (const auto& [handle, record] : State().handleToData)
        if (record->IsLoading()) return true;
    return false;
}

std::any AAS::WaitLoadedResultSync(int handle) {
    LoaderDataBase* record = GetLoaderDataBase(handle);
    if (!record || !record->IsLoadValid()) return std::any();
    return record->WaitResultObject();
}

// Late callbacks -----------------------------------------------------------------------

void AAS::AddDelayCompleteHandle(int handle) {
    AASState& s = State();
    s.delayCompleteHandles[static_cast<std::size_t>(s.delayCompletePingPong)].push_back(handle);
}

void AAS::OnUpdate() {
    AASState& s = State();
    const auto index = static_cast<std::size_t>(s.delayCompletePingPong);
    auto& list = s.delayCompleteHandles[index];
    // Returning before the switch leaves this list active, so the next queued handle is still
    // found by the following pass.
    if (list.empty()) return;
    const std::size_t count = list.size();
    // Handles queued during this pass go to the other list: next frame.
    s.delayCompletePingPong = (s.delayCompletePingPong + 1) % 2;
    s.delayCompleteCalled.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const int handle = s.delayCompleteHandles[index][i];
        // A handle queued several times is delivered once per pass: 5, 7, 5 runs 5 and then 7.
        if (!s.delayCompleteCalled.insert(handle).second) continue;
        // Re-read every time: a callback may release handles.
        LoaderDataBase* record = GetLoaderDataBase(handle);
        // Released between queueing and delivery, so its callback is dropped.
        if (!record) continue;
        // Guarded like an engine hook: a throwing callback is logged and the
        // pass goes on, so every other handle is delivered exactly once and
        // the list is always emptied.
        try {
            record->doOnComplete();
        } catch (const std::exception& e) {
            Kiva::Log::Exception("late completion of asset handle " + std::to_string(handle) + " threw: " + e.what());
        } catch (...) {
            Kiva::Log::Exception("late completion of asset handle " + std::to_string(handle) + " threw an unknown exception");
        }
    }
    s.delayCompleteHandles[index].clear();
}

// Logging ------------------------------------------------------------------------------

void AAS::LogInfo(std::string_view message) {
    std::string line = "#AAS# ";
    line += message;
    Kiva::Log::Info(line);
}

void AAS::LogError(std::string_view message) {
    std::string line = "#AAS# ";
    line += message;
    Kiva::Log::Error(line);
}

}  // namespace Zu::Vantor::AASystem
