#pragma once
// ResourceAsyncOperation: an awaitable load from the engine's built-in
// resource folders (Kiva::Resources). WaitResult on an unfinished load
// returns the asset of a blocking load of the same path and type (the
// asynchronous request goes on). A load that finds nothing completes with a
// null result. Pooled in ObjectPool<ResourceAsyncOperation>::Instance().
// Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetCatalogue.h"
#include "engine/async/AsyncOperation.h"
#include "engine/core/Delegate.h"
#include "framework/assets/AsyncOperationCompletion.h"
#include "framework/base/IAsyncOperation.h"
#include "framework/base/IReleaseToPool.h"
#include "framework/base/ObjectPool.h"

namespace Zu::Vantor {

class ResourceAsyncOperation final : public IAsyncOperation, public IReleaseToPool {
public:
    ResourceAsyncOperation();
    ~ResourceAsyncOperation() override;

    // The pool its agent takes it from and gives it back to (shared, lives for the run).
    static auto& OperationPool();

    // Takes the request and subscribes to its completion.
    void Init(std::string_view path, const Kiva::Type* type, std::shared_ptr<Kiva::ResourceRequest> request, int operationHandle);

    const std::string& AssetPath() const override { return m_Path; }
    int OperationHandle() const override { return m_OperationHandle; }
    const Kiva::Type* ResultType() const override { return m_Type; }
    float Progress() const override { return m_InternalOp ? m_InternalOp->progress() : 0.0f; }
    bool IsDone() const override { return m_InternalOp && m_InternalOp->isDone(); }
    bool IsValid() const override { return m_InternalOp && m_OperationHandle != 0; }
    Kiva::Object* GetResultAsObject() const override;
    Kiva::Object* WaitResult() override;

    void AddCompleted(AsyncOperationCallback callback) override;
    void RemoveCompleted(const AsyncOperationCallback& callback) override;
    Kiva::ObjectTask AsyncTask() override;

    // Drops the subscribers and the request, then clears path, type, task
    // bridge, number, UserData and AsyncAgent.
    void Release() override;
    void onReleaseToPool(IObjectPool* /*pool*/) override { Release(); }

protected:
    Kiva::Object* GetResultOfType(const Kiva::Type& type) const override;

private:
    void OnInternalOpCompleted(Kiva::AsyncOperation* request);
    void Complete();

    std::shared_ptr<Kiva::ResourceRequest> m_InternalOp;
    int m_OperationHandle = 0;
    std::string m_Path;
    const Kiva::Type* m_Type = nullptr;
    Kiva::Action<Kiva::AsyncOperation*> m_OnInternalOpCompleted;  // bound once
    AsyncOperationCompletion m_Completion;
};

inline auto& ResourceAsyncOperation::OperationPool() { return ObjectPool<ResourceAsyncOperation>::Instance(); }

}  // namespace Zu::Vantor
