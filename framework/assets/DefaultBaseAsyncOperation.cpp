/*
 * Connects a subclass's load state and result to the shared completion object, which serves both
 * subscribers and tasks.
 */
#include "framework/assets/DefaultBaseAsyncOperation.h"

namespace Zu::Vantor {

void DefaultBaseAsyncOperation::InitBase(std::string_view path, const Kiva::Type* type, int operationHandle) {
    m_Path = std::string(path);
    m_Type = type;
    m_OperationHandle = operationHandle;
}

void DefaultBaseAsyncOperation::AddCompleted(AsyncOperationCallback callback) {
    // The rerun goes through the virtual completion step, so a subclass override takes part. It
    // may capture this because Add skips the rerun once m_Completion is reset or destroyed.
    m_Completion.Add(std::move(callback), IsDone(), [this] { onInternalOpCompleted(); });
}

void DefaultBaseAsyncOperation::RemoveCompleted(const AsyncOperationCallback& callback) { m_Completion.Remove(callback); }

Kiva::ObjectTask DefaultBaseAsyncOperation::AsyncTask() { return m_Completion.Task(IsDone(), GetResultAsObject()); }

void DefaultBaseAsyncOperation::onInternalOpCompleted() { m_Completion.Deliver(this, GetResultAsObject()); }

void DefaultBaseAsyncOperation::Release() {
    m_Completion.Reset();
    m_Path.clear();
    m_Type = nullptr;
    // A zero number makes IsValid false whatever the subclass reports.
    m_OperationHandle = 0;
    UserData.reset();
    AsyncAgent = nullptr;
}

void DefaultBaseAsyncOperation::onReleaseToPool(IObjectPool* /*pool*/) { Release(); }

}  // namespace Zu::Vantor
