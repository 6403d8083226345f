/*
 * Follows one load by its handle and presents it as an awaitable operation. Init looks up the
 * record and hangs a callback on it; when the record completes, OnRecordCompleted passes the
 * result on to m_Completion, which serves the subscribers and tasks. The state queries look the
 * record up again on each call instead of keeping a pointer, so a handle released elsewhere reads
 * as not done and not valid. Release detaches everything, and Init can then bind the object to
 * another handle.
 */
#include "framework/assets/AASAsyncOperation.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "framework/assets/AAS.h"
#include "framework/assets/LoaderResult.h"

namespace Zu::Vantor {

using AASystem::AAS;
using AASystem::LoaderDataBase;

// The callback captures this, so the object must stay at its address while a record may still call
// it.
AASAsyncOperation::AASAsyncOperation()
    : m_OnInternalOpCompleted([this](int handle, const std::any& result) { OnRecordCompleted(handle, result); }) {}

void AASAsyncOperation::Init(int operationHandle) {
    LoaderDataBase* record = AAS::GetLoaderDataBase(operationHandle);
    if (!record) {
        Kiva::Log::Error(Kiva::FormatIndexed("Invalid AAS LoadData with handle:{0}", operationHandle));
        return;
    }
    m_Path = record->path();
    m_Type = record->type();
    m_OperationHandle = operationHandle;
    // A record that has completed already delivers this at the next per-frame pass.
    record->SetCallbackTypeless(m_OnInternalOpCompleted);
}

void AASAsyncOperation::OnRecordCompleted(int handle, const std::any& /*result*/) {
    // After Release the path is empty and the handle 0, so a callback left over from an earlier
    // binding stops here.
    if (m_Path.empty() || handle != m_OperationHandle) return;
    LoaderDataBase* record = AAS::GetLoaderDataBase(handle);
    if (!record) {
        Kiva::Log::Error(Kiva::FormatIndexed("Invalid AAS LoadData with Path:{0}, Type:{1}", m_Path,
                                             m_Type ? m_Type->fullName : std::string()));
        return;
    }
    // The result is read from the record, not from the argument, which is why AddCompleted can
    // pass an empty one.
    m_Completion.Deliver(this, AASystem::ObjectFromAny(record->GetResultObject()));
}

float AASAsyncOperation::Progress() const {
    LoaderDataBase* record = AAS::GetLoaderDataBase(m_OperationHandle);
    return record ? record->GetLoadProgress() : 0.0f;
}

bool AASAsyncOperation::IsDone() const {
    LoaderDataBase* record = AAS::GetLoaderDataBase(m_OperationHandle);
    return record && record->IsLoadDone();
}

bool AASAsyncOperation::IsValid() const {
    if (m_OperationHandle == AAS::InvalidHandle) return false;
    LoaderDataBase* record = AAS::GetLoaderDataBase(m_OperationHandle);
    return record && record->IsLoadValid();
}

Kiva::Object* AASAsyncOperation::GetResultAsObject() const {
    if (m_OperationHandle == AAS::InvalidHandle || !IsDone()) return nullptr;
    // IsDone is true only when the record was found, so this second lookup needs no null check.
    return AASystem::ObjectFromAny(AAS::GetLoaderDataBase(m_OperationHandle)->GetResultObject());
}

Kiva::Object* AASAsyncOperation::GetResultOfType(const Kiva::Type& type) const {
    if (m_OperationHandle == AAS::InvalidHandle || !IsDone()) return nullptr;
    LoaderDataBase* record = AAS::GetLoaderDataBase(m_OperationHandle);
    if (record->type() != &type) return nullptr;
    return AASystem::ObjectFromAny(record->GetResultObject());
}

Kiva::Object* AASAsyncOperation::WaitResult() {
    if (m_OperationHandle == AAS::InvalidHandle) return nullptr;
    return AASystem::ObjectFromAny(AAS::WaitLoadedResultSync(m_OperationHandle));
}

void AASAsyncOperation::AddCompleted(AsyncOperationCallback callback) {
    m_Completion.Add(std::move(callback), IsDone(), [this] { OnRecordCompleted(m_OperationHandle, std::any()); });
}

void AASAsyncOperation::RemoveCompleted(const AsyncOperationCallback& callback) { m_Completion.Remove(callback); }

Kiva::ObjectTask AASAsyncOperation::AsyncTask() { return m_Completion.Task(IsDone(), GetResultAsObject()); }

void AASAsyncOperation::Release() {
    // Subscribers go first, so listeners that run during the handle's release cannot reach them
    // through this operation.
    m_Completion.Reset();
    // With handle 0 this finds nothing and returns false, so releasing twice does no further work
    // in AAS.
    AAS::ReleaseHandle(m_OperationHandle);
    m_Path.clear();
    m_OperationHandle = 0;
    m_Type = nullptr;
    UserData.reset();
    AsyncAgent = nullptr;
}

}  // namespace Zu::Vantor
