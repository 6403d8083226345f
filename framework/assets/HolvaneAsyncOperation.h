#pragma once
// HolvaneAsyncOperation: the operation of the editor-only agent
// (LoadHolvaneAgent). Its asset source exists only in the editor, so on a
// device every load waits a fake delay of real time, logs
// "Holvane is supported ONLY in EDITOR. Load {0} Failed." and completes with
// a null result. A release during the wait ends the fake load without a
// completion. Pooled in ObjectPool<HolvaneAsyncOperation>::Instance().
// Main thread only.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/async/Task.h"
#include "framework/assets/DefaultBaseAsyncOperation.h"
#include "framework/base/ObjectPool.h"

namespace Zu::Vantor {

class HolvaneAsyncOperation final : public DefaultBaseAsyncOperation {
public:
    HolvaneAsyncOperation() : alive_(std::make_shared<char>(0)) {}

    // The pool its agent takes it from and gives it back to (shared, lives for the run).
    static auto& OperationPool();

    // Starts the fake load; it steps once per drain of the continuation queue.
    void Init(std::string_view path, const Kiva::Type* type, float fakeDelay, int operationHandle);

    void Release() override;
    Kiva::Object* GetResultAsObject() const override;
    Kiva::Object* WaitResult() override { return GetResultAsObject(); }

protected:
    Kiva::Object* GetResultOfType(const Kiva::Type& type) const override;
    float doGetProgress() const override { return m_InternalOp != 0 ? m_InternalProgress : 0.0f; }
    bool doIsDone() const override { return m_InternalOp != 0 && m_InternalOpDone; }
    bool doIsValid() const override { return m_InternalOp != 0; }

private:
    static Kiva::Task<> FakeLoad(HolvaneAsyncOperation* self, std::weak_ptr<char> alive, std::uint64_t routine, float delay);

    // The running fake load (0: none). Each Init numbers a new one.
    std::uint64_t m_InternalOp = 0;
    Kiva::Object* m_InternalResult = nullptr;  // always ends null
    float m_InternalProgress = 0.0f;
    bool m_InternalOpDone = false;
    std::shared_ptr<char> alive_;  // lets a suspended fake load notice that the operation is gone
};

inline auto& HolvaneAsyncOperation::OperationPool() { return ObjectPool<HolvaneAsyncOperation>::Instance(); }

}  // namespace Zu::Vantor
