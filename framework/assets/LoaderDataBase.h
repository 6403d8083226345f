#pragma once
// LoaderDataBase: the load record behind one asset handle. Records are drawn
// from a pool per result type (LoaderDataCache), carry one catalogue
// operation between being drawn and being released, and go back to their
// pool on release. Other code sees them only through AAS::GetLoaderDataBase
// and AAS::GetLoaderData<T>, and never keeps a record across frames.
//
// Completion runs once per load (OnComplete); a second notification only
// logs "Multiple Call On Complete: {0}". A callback set after completion is
// delivered by the asset system's next per-frame pass.
// Main thread only.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/TypeInfo.h"

namespace Zu::Vantor::AASystem {

class AAS;

class LoaderDataBase {
public:
    // (handle, result as an untyped value: Kiva::Object* or Kiva::SceneInstance).
    using TypelessCallback = std::function<void(int handle, const std::any& result)>;

    virtual ~LoaderDataBase() = default;
    LoaderDataBase(const LoaderDataBase&) = delete;
    LoaderDataBase& operator=(const LoaderDataBase&) = delete;

    int handleID() const { return _handle; }
    const std::string& path() const { return _path; }
    bool hasOnCompleted() const { return _onCompleted; }
    const Kiva::Type* type() const { return _type; }
    bool isInstance() const { return _bInstance; }
    // Engine instance id of a loaded object, scene handle of a loaded scene,
    // the undone load's handle for a scene unload; 0 otherwise.
    int internalID() const { return _internalID; }
    // Counts releases; a caller compares it around a callback to tell whether
    // the record was released (and perhaps drawn again) meanwhile.
    std::uint32_t releaseCount() const { return _releaseCount; }

    // Replaces the typeless callback (empty removes it). On a completed
    // record a non-empty callback is delivered at the next per-frame pass.
    void SetCallbackTypeless(TypelessCallback callback);
    void InitData(int handle, std::string_view path, const Kiva::Type* type, bool isInstance);
    // The completion step, once; later calls only log.
    void OnComplete();
    // Releases the catalogue operation and clears the record; nothing when
    // it is already free.
    void ReleaseData();

    virtual std::any GetResultObject() const = 0;
    // Blocks until the load has finished, then returns the result.
    virtual std::any WaitResultObject() = 0;
    virtual bool IsLoadDone() const = 0;
    virtual bool IsLoadValid() const = 0;
    virtual bool IsLoadSuccess() const = 0;
    virtual bool IsLoading() const = 0;
    virtual float GetLoadProgress() const = 0;

protected:
    LoaderDataBase() = default;

    virtual void doOnComplete() = 0;
    virtual void doReleaseData() = 0;
    // Queues a late delivery when a callback is set on a completed record.
    void OnCallbackSet();
    // Calls the typeless callback (a copy, so the call may replace or clear it).
    void InvokeTypeless(const std::any& result) const;

    int _handle = 0;
    std::string _path;
    bool _onCompleted = false;
    const Kiva::Type* _type = nullptr;
    int _internalID = 0;
    TypelessCallback _callback_typeless_completed;
    bool _bInstance = false;

private:
    friend class AAS;
    void SetInternalID(int id) { _internalID = id; }
    std::uint32_t _releaseCount = 0;
};

}  // namespace Zu::Vantor::AASystem
