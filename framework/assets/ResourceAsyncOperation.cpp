/*
 * Wraps an engine resource request as a pooled operation. Init stores the request and subscribes
 * to it, the engine's event arrives in OnInternalOpCompleted, and Complete passes the result to
 * m_Completion for delivery. Release undoes Init, and until the next Init the null request reads
 * as not done.
 */
#include "framework/assets/ResourceAsyncOperation.h"

namespace Zu::Vantor {

ResourceAsyncOperation::ResourceAsyncOperation()
    : m_OnInternalOpCompleted(Kiva::Action<Kiva::AsyncOperation*>::Bind<&ResourceAsyncOperation::OnInternalOpCompleted>(this)) {}

ResourceAsyncOperation::~ResourceAsyncOperation() {
    // The request is shared and may outlive this object, while the delegate points at this object,
    // so the subscription has to go first.
    if (m_InternalOp) m_InternalOp->completed.Remove(m_OnInternalOpCompleted);
}

void ResourceAsyncOperation::Init(std::string_view path, const Kiva::Type* type, std::shared_ptr<Kiva::ResourceRequest> request,
                                  int operationHandle) {
    m_Path = std::string(path);
    m_Type = type;
    m_OperationHandle = operationHandle;
    m_InternalOp = std::move(request);
    // Subscribing comes last because the handler compares against m_InternalOp and m_Path, which
    // must already be set if the event fires.
    if (m_InternalOp) m_InternalOp->completed.Add(m_OnInternalOpCompleted);
}

void ResourceAsyncOperation::OnInternalOpCompleted(Kiva::AsyncOperation* request) {
    // Ignores an event from a request this object no longer holds, such as one from before it was
    // reused.
    if (!m_InternalOp || request != m_InternalOp.get() || m_Path.empty()) return;
    Complete();
}

void ResourceAsyncOperation::Complete() { m_Completion.Deliver(this, GetResultAsObject()); }

Kiva::Object* ResourceAsyncOperation::GetResultAsObject() const { return IsDone() ? m_InternalOp->asset() : nullptr; }

Kiva::Object* ResourceAsyncOperation::GetResultOfType(const Kiva::Type& type) const {
    Kiva::Object* r = GetResultAsObject();
    return type.IsInstance(r) ? r : nullptr;
}

Kiva::Object* ResourceAsyncOperation::WaitResult() {
    if (!m_InternalOp) return nullptr;
    if (m_InternalOp->isDone()) return m_InternalOp->asset();
    // A blocking load needs the type, so an unfinished request without one gives null.
    if (!m_Type) return nullptr;
    return Kiva::Resources::Load(m_Path, *m_Type);
}

void ResourceAsyncOperation::AddCompleted(AsyncOperationCallback callback) {
    m_Completion.Add(std::move(callback), IsDone(), [this] { Complete(); });
}

void ResourceAsyncOperation::RemoveCompleted(const AsyncOperationCallback& callback) { m_Completion.Remove(callback); }

Kiva::ObjectTask ResourceAsyncOperation::AsyncTask() { return m_Completion.Task(IsDone(), GetResultAsObject()); }

void ResourceAsyncOperation::Release() {
    m_Completion.Reset();
    // Must run before the reset below, since the event is reached through m_InternalOp.
    if (m_InternalOp) m_InternalOp->completed.Remove(m_OnInternalOpCompleted);
    m_InternalOp.reset();
    m_Path.clear();
    m_Type = nullptr;
    m_OperationHandle = 0;
    UserData.reset();
    AsyncAgent = nullptr;
}

}  // namespace Zu::Vantor
