#pragma once
// IAsyncOperation: an awaitable asset load handed out by a load agent
// (ILoadAssetAsyncAgent). The caller polls it (IsDone, IsValid, Progress),
// subscribes to its completion, awaits AsyncTask, lets a routine wait on it,
// or forces the result with WaitResult; afterwards it gives the operation back
// through AsyncAgent()->ReleaseOperation(op), or calls Release() when no agent
// was recorded.
//
// Rules every operation keeps:
// - Completion is delivered on the main thread and never inside the call that
//   subscribes: a subscriber added to a finished operation runs at the next
//   drain of the main thread's continuation queue, once.
// - Subscribers run in the order added; the list is emptied after delivery.
// - A released operation is reused by later loads: never touch it again.
//   Releasing before completion drops the subscribers without calling them.
//
// Ownership: agents own their operations (they pool them); callers borrow one
// from the load until they release it. Main thread only.
//
// The interface lives in the base library because the scene-object pools load
// through it; the agents and operations themselves are in framework/assets.
#include <any>
#include <exception>
#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/async/Task.h"
#include "engine/core/TypeInfo.h"

namespace Zu::Vantor {

class ILoadAssetAsyncAgent;
class IAsyncOperation;

// A completion subscriber; Action identity lets RemoveCompleted find it again.
using AsyncOperationCallback = Kiva::Action<IAsyncOperation*>;

class IAsyncOperation {
public:
    virtual ~IAsyncOperation() = default;

    // The path or key the load was started with; empty once released.
    virtual const std::string& AssetPath() const = 0;
    // Ends the operation and resets it for reuse.
    virtual void Release() = 0;
    // The number the agent gave this load; 0 when released or not started.
    virtual int OperationHandle() const = 0;
    // The loaded asset; null while not done and for a load that found nothing.
    virtual Kiva::Object* GetResultAsObject() const = 0;
    // The result, forced where the kind of operation can (a blocking load).
    virtual Kiva::Object* WaitResult() = 0;
    // The asset type the load was started for; null once released.
    virtual const Kiva::Type* ResultType() const = 0;
    // 0 to 1.
    virtual float Progress() const = 0;
    // Never set by the operations of the system; failures show as a null result.
    virtual std::exception_ptr OperationException() const { return nullptr; }
    virtual bool IsDone() const = 0;
    virtual bool IsValid() const = 0;

    virtual void AddCompleted(AsyncOperationCallback callback) = 0;
    virtual void RemoveCompleted(const AsyncOperationCallback& callback) = 0;

    // Completes with the result (a Kiva::Object*, empty for null). The same
    // task on every read until the operation is released.
    virtual Kiva::ObjectTask AsyncTask() = 0;

    // A free slot for the caller.
    std::any UserData;
    // The agent the load went through. Agents leave it empty; the caller sets
    // it right after the load starts and releases the operation through it.
    ILoadAssetAsyncAgent* AsyncAgent = nullptr;

    // The asset as a T; null when there is none or it is not a T in the sense
    // of the operation's kind (see GetResultOfType in each operation).
    template <class T>
    T* GetResult() const {
        return dynamic_cast<T*>(GetResultOfType(Kiva::TypeOf<T>()));
    }

    // Enumerator form: true while the load runs, false once done. A routine
    // can also co_await the operation (by pointer or reference) through isDone.
    bool MoveNext() const { return !IsDone(); }
    Kiva::Object* Current() const { return GetResultAsObject(); }
    void Reset() {}
    bool isDone() const { return IsDone(); }

protected:
    IAsyncOperation() = default;
    IAsyncOperation(const IAsyncOperation&) = default;
    IAsyncOperation& operator=(const IAsyncOperation&) = default;

    // The typed form behind GetResult<T>: the result when it counts as a
    // `type` for this kind of operation, else null.
    virtual Kiva::Object* GetResultOfType(const Kiva::Type& type) const = 0;
};

}  // namespace Zu::Vantor
