#pragma once
// DefaultBaseAsyncOperation: the abstract base of pooled load operations
// (IAsyncOperation). It keeps the path, type and number of the load, the
// subscribers and the task bridge; a subclass supplies the load itself
// (progress, done, valid, results) and calls onInternalOpCompleted when the
// load finishes. Going back to its pool runs Release.
// Main thread only.
#include <string>
#include <string_view>

#include "framework/assets/AsyncOperationCompletion.h"
#include "framework/base/IAsyncOperation.h"
#include "framework/base/IReleaseToPool.h"

namespace Zu::Vantor {

class DefaultBaseAsyncOperation : public IAsyncOperation, public IReleaseToPool {
public:
    ~DefaultBaseAsyncOperation() override = default;

    const std::string& AssetPath() const override { return m_Path; }
    int OperationHandle() const override { return m_OperationHandle; }
    const Kiva::Type* ResultType() const override { return m_Type; }
    float Progress() const override { return doGetProgress(); }
    bool IsDone() const override { return doIsDone(); }
    bool IsValid() const override { return doIsValid() && m_OperationHandle != 0; }

    void AddCompleted(AsyncOperationCallback callback) override;
    void RemoveCompleted(const AsyncOperationCallback& callback) override;
    Kiva::ObjectTask AsyncTask() override;

    // Empties the subscribers, then clears path, type, task bridge, number,
    // UserData and AsyncAgent. Subclasses clear their load after this.
    void Release() override;
    void onReleaseToPool(IObjectPool* pool) override;

protected:
    DefaultBaseAsyncOperation() = default;

    void InitBase(std::string_view path, const Kiva::Type* type, int operationHandle);

    virtual float doGetProgress() const = 0;
    virtual bool doIsDone() const = 0;
    virtual bool doIsValid() const = 0;
    // The completion: subscribers in order, list emptied, task completed.
    virtual void onInternalOpCompleted();

    int m_OperationHandle = 0;
    std::string m_Path;
    const Kiva::Type* m_Type = nullptr;
    AsyncOperationCompletion m_Completion;
};

}  // namespace Zu::Vantor
