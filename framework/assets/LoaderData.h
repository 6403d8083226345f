#pragma once
// LoaderData<T>: the load record of one catalogue operation whose result is a
// T (an engine object type, or Kiva::SceneInstance for scene loads).
//
// The record's completion handler is made once, when the record object is
// created, and reused for every load it carries. Its callbacks stay set after
// they have been called, until the record is released.
// Main thread only.
#include <any>
#include <functional>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Delegate.h"
#include "engine/scene/SceneObject.h"
#include "framework/assets/LoaderDataBase.h"
#include "framework/assets/LoaderResult.h"

namespace Zu::Vantor::AASystem {

template <class T>
class LoaderData : public LoaderDataBase {
public:
    using Traits = LoaderResult<T>;
    using Value = typename Traits::Value;
    using Callback = std::function<void(int handle, Value result)>;
    // The record type a pool of this result type hands out as.
    using RecordBase = LoaderData<T>;

    LoaderData() : _completed(Kiva::Action<Kiva::AssetOperation>::Bind<&LoaderData::on_handle_completed>(this)) {}
    ~LoaderData() override {
        if (request.IsValid()) request.RemoveCompleted(_completed);
    }

    // The current result, without waiting.
    Value result() const { return Traits::Get(_completeResult); }
    const Kiva::AssetOperation& Request() const { return request; }

    // Takes the record's one catalogue operation and subscribes to its completion.
    void SetRequest(const Kiva::AssetOperation& operation) {
        if (operation == request) return;
        request = operation;
        if (request.IsValid()) request.AddCompleted(_completed);
    }
    // Replaces the typed callback (empty removes it). On a completed record
    // a non-empty callback is delivered at the next per-frame pass.
    void SetCallback(Callback callback) {
        const bool set = static_cast<bool>(callback);
        _callback_completed = std::move(callback);
        if (set) OnCallbackSet();
    }

    void on_handle_completed(Kiva::AssetOperation /*op*/) { OnComplete(); }

    std::any GetResultObject() const override { return Traits::ToAny(_completeResult); }
    std::any WaitResultObject() override {
        if (!_resultFilled && request.IsValid()) {
            if (!request.IsDone()) request.WaitForCompletion();
            if (!_resultFilled) doFillResult();
        }
        return Traits::ToAny(_completeResult);
    }
    bool IsLoadDone() const override { return request.IsDone(); }
    bool IsLoadValid() const override { return request.IsValid(); }
    bool IsLoadSuccess() const override {
        return request.IsValid() && request.IsDone() && request.Status() == Kiva::AssetStatus::Succeeded;
    }
    bool IsLoading() const override { return request.IsValid() && request.Status() == Kiva::AssetStatus::None; }
    float GetLoadProgress() const override { return request.IsValid() ? request.PercentComplete() : 0.0f; }

protected:
    void doOnComplete() override {
        if (!_resultFilled) doFillResult();
        InvokeCallbacks();
    }

    // Typed callback, then (unless the record was released meanwhile) the
    // typeless one. Both are copied first: a callback may replace or clear them.
    void InvokeCallbacks() {
        const auto serial = releaseCount();
        if (_callback_completed) {
            Callback cb = _callback_completed;
            cb(_handle, Traits::Get(_completeResult));
        }
        if (serial != releaseCount()) return;
        InvokeTypeless(Traits::ToAny(_completeResult));
    }

    void doReleaseData() override {
        if (request.IsValid()) {
            request.RemoveCompleted(_completed);
            if (_bInstance) {
                if (auto* instance = dynamic_cast<Kiva::SceneObject*>(request.Result()))
                    Kiva::AssetCatalogue::ReleaseInstance(instance);
            }
            Kiva::AssetCatalogue::Release(request);
        }
        _callback_completed = nullptr;
        request = Kiva::AssetOperation();
        _resultFilled = false;
        _completeResult = typename Traits::Stored();
    }

    void doFillResult() {
        if (request.IsValid())
            _completeResult = Traits::FromOperation(request, _internalID);
        else
            _completeResult = typename Traits::Stored();
        _resultFilled = true;
    }

    Callback _callback_completed;
    Kiva::AssetOperation request;
    Kiva::Action<Kiva::AssetOperation> _completed;
    typename Traits::Stored _completeResult{};
    bool _resultFilled = false;
};

}  // namespace Zu::Vantor::AASystem
