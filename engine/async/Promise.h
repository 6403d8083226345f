#pragma once
// Main-thread promises: a value (or nothing, for Promise<void>) that arrives
// later, or an error.
//
// A Promise<T> is a handle to shared, reference-counted state; copies refer to
// the same promise. The state lives while a handle or a pending continuation
// refers to it; continuations are released when the promise settles, so a
// callback that captures its own promise keeps it alive only until then.
//
// Rules the game relies on:
// - Resolve and Reject run the continuations synchronously, before they
//   return, in the order the continuations were added.
// - Then/Catch/Finally/Done on a promise that has already settled run their
//   callback at once, inside the call.
// - Settling a promise a second time is a programming error: it is logged at
//   error level and changes nothing.
// - An exception thrown by a callback rejects the promise that the call
//   returned.
// - A rejection travels down a chain until a Catch handles it; a rejection that
//   reaches Done is logged at exception level. Without Done it is dropped
//   silently, so every chain that may fail should end in Done.
//
// Main thread only: no locks, no threads.
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Kiva {

// The error a promise carries when it was rejected with a message only.
class PromiseError : public std::runtime_error {
public:
    explicit PromiseError(const std::string& message) : std::runtime_error(message) {}
};

// "what()" of the rejection's exception, or a fixed text for an exception that
// is no std::exception or a null error.
std::string ErrorMessage(const std::exception_ptr& error);

template <class T>
class Promise;

namespace detail {

// Logs a rejection that reached the end of a chain (exception level).
void ReportUnhandledRejection(const std::exception_ptr& error);
// Logs a second settlement of one promise (error level).
void ReportSecondSettle(bool resolving, bool wasResolved);
// A non-null error for a rejection: a null exception_ptr becomes a PromiseError.
std::exception_ptr NonNullError(std::exception_ptr error);

template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct IsPromise : std::false_type {};
template <class U>
struct IsPromise<Promise<U>> : std::true_type {};

template <class T>
struct PromiseState {
    enum class Status : unsigned char { Pending, Resolved, Rejected };
    using Continuation = std::function<void(const PromiseState&)>;

    Status status = Status::Pending;
    std::optional<Stored<T>> value;
    std::exception_ptr error;
    std::vector<Continuation> continuations;

    // Runs `c` now when settled, else when the promise settles.
    void Subscribe(Continuation c) {
        if (status == Status::Pending)
            continuations.push_back(std::move(c));
        else
            c(*this);
    }

    void Settle() {
        // Taken out first: a continuation may add more (they run at once, since
        // the status is already set) and the list must not keep captures alive.
        std::vector<Continuation> list = std::move(continuations);
        continuations.clear();
        for (auto& c : list) c(*this);
    }

    bool TryResolve(Stored<T> v) {
        if (status != Status::Pending) {
            ReportSecondSettle(true, status == Status::Resolved);
            return false;
        }
        value.emplace(std::move(v));
        status = Status::Resolved;
        Settle();
        return true;
    }

    bool TryReject(std::exception_ptr e) {
        if (status != Status::Pending) {
            ReportSecondSettle(false, status == Status::Resolved);
            return false;
        }
        error = NonNullError(std::move(e));
        status = Status::Rejected;
        Settle();
        return true;
    }
};

// Calls `f` with the resolved value (or with nothing for void).
template <class T, class F>
decltype(auto) CallWithValue(F& f, const PromiseState<T>& s) {
    if constexpr (std::is_void_v<T>)
        return f();
    else
        return f(*s.value);
}

// What a Then callback's result resolves the chained promise with.
template <class R>
struct ChainedValue {
    using type = R;
};
template <class U>
struct ChainedValue<Promise<U>> {
    using type = U;
};

template <class T, class F>
struct CallResult {
    using type = std::invoke_result_t<F&, const T&>;
};
template <class F>
struct CallResult<void, F> {
    using type = std::invoke_result_t<F&>;
};

template <class T, class F>
struct ThenResult {
    using R = std::decay_t<typename CallResult<T, F>::type>;
    // Then returning a promise chains onto it; any other value resolves the result.
    using Value = typename ChainedValue<R>::type;
};

}  // namespace detail

template <class T>
class Promise {
    using State = detail::PromiseState<T>;
    using Stored = detail::Stored<T>;
    static constexpr bool IsVoid = std::is_void_v<T>;

public:
    using ValueType = T;

    // A new pending promise.
    Promise() : state_(std::make_shared<State>()) {}

    static Promise Resolved() requires IsVoid {
        Promise p;
        p.Resolve();
        return p;
    }
    static Promise Resolved(Stored value) requires(!IsVoid) {
        Promise p;
        p.Resolve(std::move(value));
        return p;
    }
    static Promise Rejected(std::exception_ptr error) {
        Promise p;
        p.Reject(std::move(error));
        return p;
    }
    static Promise Rejected(std::string_view message) {
        Promise p;
        p.Reject(message);
        return p;
    }

    // Settling. A second settlement logs an error and does nothing else.
    // The state is held locally: a continuation may drop the last other handle.
    void Resolve() const requires IsVoid {
        std::shared_ptr<State> keep = state_;
        keep->TryResolve(std::monostate{});
    }
    void Resolve(Stored value) const requires(!IsVoid) {
        std::shared_ptr<State> keep = state_;
        keep->TryResolve(std::move(value));
    }
    // A null error is replaced by a PromiseError.
    void Reject(std::exception_ptr error) const {
        std::shared_ptr<State> keep = state_;
        keep->TryReject(std::move(error));
    }
    void Reject(std::string_view message) const { Reject(std::make_exception_ptr(PromiseError(std::string(message)))); }
    void Reject(const char* message) const { Reject(std::string_view(message)); }
    template <class E>
        requires std::is_base_of_v<std::exception, std::decay_t<E>>
    void Reject(E&& error) const {
        Reject(std::make_exception_ptr(std::forward<E>(error)));
    }

    bool IsPending() const { return state_->status == State::Status::Pending; }
    bool IsResolved() const { return state_->status == State::Status::Resolved; }
    bool IsRejected() const { return state_->status == State::Status::Rejected; }

    // The value of a resolved promise. Asking a promise that is not resolved is
    // a programming error (std::logic_error).
    const Stored& Value() const requires(!IsVoid) {
        if (!IsResolved()) throw std::logic_error("Promise::Value called on a promise that is not resolved");
        return *state_->value;
    }
    // The error of a rejected promise; null otherwise.
    std::exception_ptr Error() const { return state_->error; }

    // f(value) -> void | U | Promise<U>. Returns a promise of the callback's
    // result (for a promise result: of what that promise settles to). A
    // rejection skips `f` and passes on.
    template <class F>
    auto Then(F&& f) const -> Promise<typename detail::ThenResult<T, std::decay_t<F>>::Value> {
        using Info = detail::ThenResult<T, std::decay_t<F>>;
        using Next = Promise<typename Info::Value>;
        Next next;
        state_->Subscribe([next, fn = std::forward<F>(f)](const State& s) mutable {
            if (s.status == State::Status::Rejected) {
                next.Reject(s.error);
                return;
            }
            try {
                if constexpr (std::is_void_v<typename Info::R>) {
                    detail::CallWithValue<T>(fn, s);
                    next.Resolve();
                } else if constexpr (detail::IsPromise<typename Info::R>::value) {
                    next.Adopt(detail::CallWithValue<T>(fn, s));
                } else {
                    next.Resolve(detail::CallWithValue<T>(fn, s));
                }
            } catch (...) {
                next.Reject(std::current_exception());
            }
        });
        return next;
    }

    // onRejected(std::exception_ptr) -> void | T. Handles a rejection: the
    // returned promise resolves with the handler's result. A resolution passes
    // on; with a void handler the returned promise is Promise<void> and a
    // resolved value is dropped. A handler that throws rejects the result.
    template <class F>
    auto Catch(F&& onRejected) const {
        using R = std::decay_t<std::invoke_result_t<std::decay_t<F>&, std::exception_ptr>>;
        static_assert(std::is_void_v<R> || std::is_same_v<R, Stored>, "a Catch handler returns void or the promise's value type");
        using Next = std::conditional_t<std::is_void_v<R>, Promise<void>, Promise<T>>;
        Next next;
        state_->Subscribe([next, fn = std::forward<F>(onRejected)](const State& s) mutable {
            if (s.status == State::Status::Resolved) {
                if constexpr (std::is_void_v<R>)
                    next.Resolve();
                else
                    next.Resolve(*s.value);
                return;
            }
            try {
                if constexpr (std::is_void_v<R>) {
                    fn(s.error);
                    next.Resolve();
                } else {
                    next.Resolve(fn(s.error));
                }
            } catch (...) {
                next.Reject(std::current_exception());
            }
        });
        return next;
    }

    // f() runs on resolution and on rejection alike; the returned promise then
    // settles as this one did, unless `f` throws, which rejects it.
    template <class F>
    Promise Finally(F&& f) const {
        Promise next;
        state_->Subscribe([next, fn = std::forward<F>(f)](const State& s) mutable {
            try {
                fn();
            } catch (...) {
                next.Reject(std::current_exception());
                return;
            }
            if (s.status == State::Status::Rejected)
                next.Reject(s.error);
            else
                next.ResolveStored(*s.value);
        });
        return next;
    }

    // Ends the chain: a rejection that arrives here is logged at exception level.
    void Done() const {
        state_->Subscribe([](const State& s) {
            if (s.status == State::Status::Rejected) detail::ReportUnhandledRejection(s.error);
        });
    }
    // Then(onResolved).Done(): an exception of `onResolved` is logged too.
    template <class F>
    void Done(F&& onResolved) const {
        Then(std::forward<F>(onResolved)).Done();
    }

    // Resolves when every promise has resolved (at once for an empty list);
    // rejects as soon as one rejects, with its error, and ignores the later
    // settlements. Promise<void>::All gives Promise<void>; Promise<T>::All gives
    // the values in list order.
    static auto All(const std::vector<Promise>& promises) {
        using Result = std::conditional_t<IsVoid, Promise<void>, Promise<std::vector<Stored>>>;
        struct Join {
            Result result;
            std::size_t remaining = 0;
            std::vector<std::optional<Stored>> values;
        };
        auto join = std::make_shared<Join>();
        join->remaining = promises.size();
        join->values.resize(promises.size());
        Result result = join->result;
        if (promises.empty()) {
            ResolveJoin(join->result, join->values);
            return result;
        }
        for (std::size_t i = 0; i < promises.size(); ++i) {
            promises[i].state_->Subscribe([join, i](const State& s) {
                if (!join->result.IsPending()) return;
                if (s.status == State::Status::Rejected) {
                    join->result.Reject(s.error);
                    return;
                }
                join->values[i] = *s.value;
                if (--join->remaining == 0) ResolveJoin(join->result, join->values);
            });
        }
        return result;
    }

    // Like All, but waits until every promise has settled; then resolves when
    // all resolved, else rejects with the error of the first one that rejected.
    static auto AllSettled(const std::vector<Promise>& promises) {
        using Result = std::conditional_t<IsVoid, Promise<void>, Promise<std::vector<Stored>>>;
        struct Join {
            Result result;
            std::size_t remaining = 0;
            std::exception_ptr firstError;
            std::vector<std::optional<Stored>> values;
        };
        auto join = std::make_shared<Join>();
        join->remaining = promises.size();
        join->values.resize(promises.size());
        Result result = join->result;
        if (promises.empty()) {
            ResolveJoin(join->result, join->values);
            return result;
        }
        for (std::size_t i = 0; i < promises.size(); ++i) {
            promises[i].state_->Subscribe([join, i](const State& s) {
                if (s.status == State::Status::Rejected) {
                    if (!join->firstError) join->firstError = s.error;
                } else {
                    join->values[i] = *s.value;
                }
                if (--join->remaining > 0) return;
                if (join->firstError)
                    join->result.Reject(join->firstError);
                else
                    ResolveJoin(join->result, join->values);
            });
        }
        return result;
    }

    // Handles compare equal when they refer to the same promise.
    bool operator==(const Promise& o) const { return state_ == o.state_; }

private:
    template <class U>
    friend class Promise;

    // Settles this promise as `source` settles.
    void Adopt(const Promise& source) const {
        Promise self = *this;
        source.state_->Subscribe([self](const State& s) {
            if (s.status == State::Status::Rejected)
                self.Reject(s.error);
            else
                self.ResolveStored(*s.value);
        });
    }

    void ResolveStored(Stored value) const {
        std::shared_ptr<State> keep = state_;
        keep->TryResolve(std::move(value));
    }

    template <class R>
    static void ResolveJoin(const R& result, std::vector<std::optional<Stored>>& values) {
        if constexpr (IsVoid) {
            result.Resolve();
        } else {
            std::vector<Stored> out;
            out.reserve(values.size());
            for (auto& v : values) out.push_back(std::move(*v));
            result.Resolve(std::move(out));
        }
    }

    std::shared_ptr<State> state_;
};

}  // namespace Kiva
