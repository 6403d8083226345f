#pragma once
// AASAsyncOperation: an awaitable load (IAsyncOperation) that follows one
// asset handle of AAS. It reads done, valid, progress and result from the
// handle's load record, forwards the record's completion to its subscribers
// and releases the handle when it is released. Handed out and taken back by
// LoadAASAsyncAgent; pooled in ObjectPool<AASAsyncOperation>::Instance().
//
// GetResult<T> answers only for the exact type the load was started for.
// Main thread only.
#include <any>
#include <string>

#include "framework/assets/AsyncOperationCompletion.h"
#include "framework/assets/LoaderDataBase.h"
#include "framework/base/IAsyncOperation.h"
#include "framework/base/IReleaseToPool.h"
#include "framework/base/ObjectPool.h"

namespace Zu::Vantor {

class AASAsyncOperation final : public IAsyncOperation, public IReleaseToPool {
public:
    AASAsyncOperation();

    // The pool its agent takes it from and gives it back to (shared, lives for the run).
    static auto& OperationPool();

    // Binds the operation to `operationHandle`. A handle that AAS does not
    // know (0 included) logs "Invalid AAS LoadData with handle:{0}" and
    // leaves the operation empty: never done, never valid, never completing.
    void Init(int operationHandle);

    const std::string& AssetPath() const override { return m_Path; }
    int OperationHandle() const override { return m_OperationHandle; }
    const Kiva::Type* ResultType() const override { return m_Type; }
    float Progress() const override;
    bool IsDone() const override;
    bool IsValid() const override;
    Kiva::Object* GetResultAsObject() const override;
    // Blocks until the handle's load has finished.
    Kiva::Object* WaitResult() override;

    void AddCompleted(AsyncOperationCallback callback) override;
    void RemoveCompleted(const AsyncOperationCallback& callback) override;
    Kiva::ObjectTask AsyncTask() override;

    // Drops the subscribers, releases the handle in AAS, clears the rest.
    void Release() override;
    void onReleaseToPool(IObjectPool* /*pool*/) override { Release(); }

protected:
    Kiva::Object* GetResultOfType(const Kiva::Type& type) const override;

private:
    void OnRecordCompleted(int handle, const std::any& result);

    int m_OperationHandle = 0;
    std::string m_Path;  // the catalogue key of the record
    const Kiva::Type* m_Type = nullptr;
    AsyncOperationCompletion m_Completion;
    AASystem::LoaderDataBase::TypelessCallback m_OnInternalOpCompleted;  // bound once
};

inline auto& AASAsyncOperation::OperationPool() { return ObjectPool<AASAsyncOperation>::Instance(); }

}  // namespace Zu::Vantor
