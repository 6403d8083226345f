#pragma once
// Tasks: the awaitable result of an asynchronous method, and the completion
// source that produces one by hand.
//
//   Task<int> CountAsync() {
//       co_await Yield();              // the rest runs at the next queue drain
//       co_return 42;
//   }
//   Task<> UseAsync() {
//       int n = co_await CountAsync();
//       ...
//   }
//
// Rules:
// - A task coroutine starts eagerly: calling it runs the body synchronously up
//   to its first suspension (or to its end), then returns the Task.
// - Awaiting a task that is already done continues at once. Otherwise the
//   awaiter's continuation is posted to the main thread's continuation queue
//   (MainThreadQueue) when the task completes, and resumes at the next drain.
//   Several awaiters resume in the order they awaited.
// - An exception escaping the body is stored and rethrown to every awaiter
//   (and by Result()). An exception nobody observed (awaited, Result(),
//   exception()) is logged at exception level when the task's state goes away.
// - A task keeps running when every Task handle to it is dropped
//   (fire-and-forget); its frame is freed when it ends. A task suspended on
//   something that never completes keeps its frame until the process ends.
// - Owned tasks. A task coroutine whose first parameter is an engine Object
//   (a member coroutine of a behaviour, `Task<> Enemy::FleeAsync()`, or a free
//   one taking `Object&` first) belongs to that object. Once the owner is
//   destroyed the task never runs its body again: where it would resume it
//   ends instead, faulted with TaskCanceledError, which is what its awaiters
//   see (and which is never reported as unobserved). Its locals are destroyed
//   when the last handle to it goes. Tasks that need no owner are free
//   functions or lambdas taking what they need by value.
// - Routines can co_await a task too: the routine resumes in the first routine
//   phase after the task is done (see Routine.h).
// - As with routines, a lambda's captures live in the lambda object, not in
//   the coroutine frame: pass what the body needs as parameters.
//
// Object results: an asynchronous method that hands back "some object" uses
// ObjectTask (Task<std::any>) and ObjectTaskCompletionSource; the receiver
// reads it with std::any_cast (an empty std::any stands for null).
//
// Main thread only: handles are reference counted without atomics. A worker
// thread completes a source by posting to MainThreadQueue.
#include <any>
#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace Kiva {

template <class T = void>
class Task;
template <class T>
class TaskCompletionSource;

// What awaiting an owned task whose owner was destroyed throws.
class TaskCanceledError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// co_await Yield(): posts the rest of the method to the continuation queue.
// For tasks; a routine waits with NextFrame instead.
struct YieldAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
inline YieldAwaiter Yield() { return {}; }

namespace detail {

// Logs a task exception that nobody observed.
void ReportUnobservedTaskException(const std::exception_ptr& error);
// Posts `h.resume()` to the main thread's continuation queue.
void PostResume(std::coroutine_handle<> h);

// State shared by a task's handles and its producer (the coroutine frame or a
// completion source). Freed through Destroy() when the last reference goes.
class TaskStateBase {
public:
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;

    bool IsDone() const { return status_ != Status::Pending; }
    bool IsFaulted() const { return status_ == Status::Faulted; }
    void AddRef() noexcept { ++refs_; }
    void Release() noexcept {
        if (--refs_ == 0) Destroy();
    }

    // Resumes `h` through the continuation queue once the task is done.
    void AddContinuation(std::coroutine_handle<> h) {
        if (!first_)
            first_ = h;
        else
            more_.push_back(h);
    }
    std::exception_ptr ObserveError() {
        observed_ = true;
        return error_;
    }
    void RethrowIfFaulted() {
        if (status_ == Status::Faulted) {
            observed_ = true;
            std::rethrow_exception(error_);
        }
    }

protected:
    TaskStateBase() = default;
    virtual ~TaskStateBase() {
        if (status_ == Status::Faulted && !observed_) ReportUnobservedTaskException(error_);
    }
    virtual void Destroy() noexcept = 0;

    void SetError(std::exception_ptr e) noexcept { error_ = std::move(e); }
    // Ends a pending task as cancelled: faulted with TaskCanceledError, which
    // counts as observed (a cancellation is no error of its own).
    void CompleteCancelled() {
        error_ = std::make_exception_ptr(TaskCanceledError("Task: cancelled, its owner was destroyed"));
        observed_ = true;
        Complete();
    }
    // Marks the task done (faulted when an error was set) and posts the continuations.
    void Complete() {
        status_ = error_ ? Status::Faulted : Status::Succeeded;
        if (first_) PostResume(std::exchange(first_, {}));
        for (auto h : more_) PostResume(h);
        more_.clear();
    }

private:
    enum class Status : unsigned char { Pending, Succeeded, Faulted };
    std::coroutine_handle<> first_;
    std::vector<std::coroutine_handle<>> more_;
    std::exception_ptr error_;
    int refs_ = 0;
    Status status_ = Status::Pending;
    bool observed_ = false;
};

template <class T>
class TaskState : public TaskStateBase {
public:
    const T& Value() const { return *value_; }
    T& Value() { return *value_; }

protected:
    template <class U>
    void SetValue(U&& v) {
        value_.emplace(std::forward<U>(v));
    }

private:
    std::optional<T> value_;
};

template <>
class TaskState<void> : public TaskStateBase {};

// A state completed by hand (TaskCompletionSource, FromResult).
template <class T>
class ManualTaskState final : public TaskState<T> {
public:
    template <class... U>
    bool TryComplete(std::exception_ptr error, U&&... value) {
        if (this->IsDone()) return false;
        if (error)
            this->SetError(std::move(error));
        else if constexpr (sizeof...(U) > 0)
            this->SetValue(std::forward<U>(value)...);
        this->Complete();
        return true;
    }

private:
    void Destroy() noexcept override { delete this; }
};

template <class T, class Derived>
struct TaskReturn {
    template <class U = T>
    void return_value(U&& v) {
        static_cast<Derived*>(this)->SetValue(std::forward<U>(v));
    }
};
template <class Derived>
struct TaskReturn<void, Derived> {
    void return_void() noexcept {}
};

// The resumption gate of an owned task. Whatever the task awaits is given the
// gate's handle instead of the task's; resuming the gate resumes the task (by
// symmetric transfer) while the owner lives, and cancels it otherwise. One
// gate per owned task, made at its first suspension and reused.
class TaskGate {
public:
    struct promise_type {
        std::coroutine_handle<> (*pass)(void* task) noexcept = nullptr;
        void* task = nullptr;
        TaskGate get_return_object() noexcept { return TaskGate{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
    struct Pass {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> g) const noexcept {
            return g.promise().pass(g.promise().task);  // may destroy this gate: nothing is read after
        }
        void await_resume() const noexcept {}
    };
    std::coroutine_handle<promise_type> handle;
};
TaskGate MakeTaskGate(std::coroutine_handle<> (*pass)(void*) noexcept, void* task);

// The awaiter a task coroutine really awaits: the inner awaiter, resumed
// through the task's gate when the task has an owner.
template <class Inner>
struct OwnedAwaiter {
    Inner inner;
    std::coroutine_handle<> (*target)(void* promise, std::coroutine_handle<> self);
    void* promise;
    bool await_ready() { return inner.await_ready(); }
    auto await_suspend(std::coroutine_handle<> h) { return inner.await_suspend(target(promise, h)); }
    decltype(auto) await_resume() { return inner.await_resume(); }
};

// A lambda's closure type is still incomplete inside its own body, which is
// where a lambda coroutine's promise is made: such a parameter is no owner.
template <class T>
concept IsCompleteClass = requires { sizeof(T); };

template <class A>
concept HasMemberCoAwait = requires(A&& a) { static_cast<A&&>(a).operator co_await(); };

// The promise of a task coroutine: the frame holds the task's state. The body
// owns one reference, released when it ends.
template <class T>
class TaskPromise final : public TaskState<T>, public TaskReturn<T, TaskPromise<T>> {
public:
    TaskPromise() { this->AddRef(); }
    // A coroutine whose first parameter is an engine object (a member
    // coroutine's `*this`) is owned by it.
    template <class Self, class... Rest>
        requires IsCompleteClass<std::remove_cvref_t<Self>> && std::is_base_of_v<Object, std::remove_cvref_t<Self>>
    explicit TaskPromise(Self& self, Rest&...) : TaskPromise() {
        owner_ = static_cast<const Object&>(self).Record();
        owner_->AddRef();
    }
    ~TaskPromise() {
        if (gate_) gate_.destroy();
        if (owner_) owner_->Release();
    }

    template <class A>
    auto await_transform(A&& a) {
        if constexpr (HasMemberCoAwait<A>) {
            using Inner = decltype(std::forward<A>(a).operator co_await());
            return OwnedAwaiter<Inner>{std::forward<A>(a).operator co_await(), &Target, this};
        } else {
            using Inner = std::conditional_t<std::is_lvalue_reference_v<A>, A, std::remove_cvref_t<A>>;
            return OwnedAwaiter<Inner>{std::forward<A>(a), &Target, this};
        }
    }

    Task<T> get_return_object();
    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        void await_suspend(std::coroutine_handle<TaskPromise> h) noexcept {
            TaskPromise& p = h.promise();
            p.Complete();
            p.Release();  // may destroy the frame: nothing touches it afterwards
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { this->SetError(std::current_exception()); }

private:
    friend struct TaskReturn<T, TaskPromise<T>>;
    void Destroy() noexcept override { std::coroutine_handle<TaskPromise>::from_promise(*this).destroy(); }

    // What an awaited thing resumes: the task itself, or its gate when owned.
    static std::coroutine_handle<> Target(void* promise, std::coroutine_handle<> self) {
        auto* p = static_cast<TaskPromise*>(promise);
        if (!p->owner_) return self;
        if (!p->gate_) p->gate_ = MakeTaskGate(&Pass, p).handle;
        return p->gate_;
    }
    // The gate is resumed: continue the body while the owner lives; otherwise
    // end the task as cancelled and drop the body's reference (which may free
    // the frame, and the gate with it).
    static std::coroutine_handle<> Pass(void* promise) noexcept {
        auto* p = static_cast<TaskPromise*>(promise);
        if (p->owner_->object) return std::coroutine_handle<TaskPromise>::from_promise(*p);
        p->CompleteCancelled();
        p->Release();
        return std::noop_coroutine();
    }

    ObjectRecord* owner_ = nullptr;
    std::coroutine_handle<> gate_;
};

template <class T>
struct TaskResultRef {
    using type = const T&;
};
template <>
struct TaskResultRef<void> {
    using type = void;
};

}  // namespace detail

template <class T>
class Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using value_type = T;

    Task() = default;
    Task(const Task& o) noexcept : state_(o.state_) {
        if (state_) state_->AddRef();
    }
    Task(Task&& o) noexcept : state_(std::exchange(o.state_, nullptr)) {}
    Task& operator=(Task o) noexcept {
        std::swap(state_, o.state_);
        return *this;
    }
    ~Task() {
        if (state_) state_->Release();
    }

    // False for a default-constructed or moved-from handle.
    bool valid() const { return state_ != nullptr; }
    bool isDone() const { return state_ && state_->IsDone(); }
    bool isFaulted() const { return state_ && state_->IsFaulted(); }
    bool isCompletedSuccessfully() const { return isDone() && !isFaulted(); }
    // The stored exception (null unless faulted); reading it counts as observing it.
    std::exception_ptr exception() const { return state_ ? state_->ObserveError() : nullptr; }

    // The result of a done task; rethrows its exception. Reading it before the
    // task is done is a programming error and throws std::logic_error.
    typename detail::TaskResultRef<T>::type Result() const {
        if (!isDone()) throw std::logic_error("Task: Result read before the task completed");
        state_->RethrowIfFaulted();
        if constexpr (!std::is_void_v<T>) return state_->Value();
    }

    struct Awaiter {
        detail::TaskState<T>* state;
        bool await_ready() const noexcept { return !state || state->IsDone(); }
        void await_suspend(std::coroutine_handle<> h) const { state->AddContinuation(h); }
        T await_resume() const {
            if (!state) throw std::logic_error("Task: awaiting an empty task");
            state->RethrowIfFaulted();
            if constexpr (!std::is_void_v<T>) return state->Value();
        }
    };
    // The handle (a variable or the temporary of the co_await expression)
    // keeps the state alive while the awaiter waits.
    Awaiter operator co_await() const noexcept { return Awaiter{state_}; }

    // Used by routines awaiting the task once it is done.
    T ResultForAwait() { return Awaiter{state_}.await_resume(); }

    // Already completed tasks.
    template <class U = T>
        requires(!std::is_void_v<U>)
    static Task FromResult(U value) {
        auto* s = new detail::ManualTaskState<T>();
        s->TryComplete(nullptr, std::move(value));
        return Task(s);
    }
    static Task FromException(std::exception_ptr error) {
        auto* s = new detail::ManualTaskState<T>();
        s->TryComplete(error ? std::move(error) : std::make_exception_ptr(std::runtime_error("Task: faulted without an error")));
        return Task(s);
    }
    template <class U = T>
        requires std::is_void_v<U>
    static Task CompletedTask() {
        auto* s = new detail::ManualTaskState<void>();
        s->TryComplete(nullptr);
        return Task(s);
    }

private:
    friend class detail::TaskPromise<T>;
    friend class TaskCompletionSource<T>;
    explicit Task(detail::TaskState<T>* s) noexcept : state_(s) {
        if (state_) state_->AddRef();
    }

    detail::TaskState<T>* state_ = nullptr;
};

template <class T>
Task<T> detail::TaskPromise<T>::get_return_object() {
    return Task<T>(this);
}

// The producer side of a task completed by hand. Copies share one task.
// Completing twice: TrySet* returns false; Set* logs an error line and
// changes nothing.
template <class T>
class TaskCompletionSource {
public:
    TaskCompletionSource() : state_(new detail::ManualTaskState<T>()) { state_->AddRef(); }
    TaskCompletionSource(const TaskCompletionSource& o) noexcept : state_(o.state_) { state_->AddRef(); }
    TaskCompletionSource& operator=(const TaskCompletionSource& o) noexcept {
        o.state_->AddRef();
        state_->Release();
        state_ = o.state_;
        return *this;
    }
    ~TaskCompletionSource() { state_->Release(); }

    Task<T> GetTask() const { return Task<T>(state_); }
    bool isDone() const { return state_->IsDone(); }

    template <class... U>
        requires(sizeof...(U) == (std::is_void_v<T> ? 0 : 1))
    bool TrySetResult(U&&... value) {
        return state_->TryComplete(nullptr, std::forward<U>(value)...);
    }
    template <class... U>
        requires(sizeof...(U) == (std::is_void_v<T> ? 0 : 1))
    void SetResult(U&&... value) {
        if (!TrySetResult(std::forward<U>(value)...)) ReportSecondCompletion();
    }
    // A null error is replaced by a std::runtime_error, so the task faults.
    bool TrySetException(std::exception_ptr error) {
        if (!error) error = std::make_exception_ptr(std::runtime_error("TaskCompletionSource: faulted without an error"));
        return state_->TryComplete(std::move(error));
    }
    void SetException(std::exception_ptr error) {
        if (!TrySetException(std::move(error))) ReportSecondCompletion();
    }

private:
    static void ReportSecondCompletion();
    detail::ManualTaskState<T>* state_;
};

namespace detail {
void ReportSecondTaskCompletion();
}

template <class T>
void TaskCompletionSource<T>::ReportSecondCompletion() {
    detail::ReportSecondTaskCompletion();
}

// Tasks whose result is "an object": any value, or empty for null.
using ObjectTask = Task<std::any>;
using ObjectTaskCompletionSource = TaskCompletionSource<std::any>;

}  // namespace Kiva
