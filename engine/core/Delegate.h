#pragma once
// Callables with identity, so that events can remove what they added.
//
// Two actions compare equal when they were made from the same target and the
// same function: Bind<&T::Method>(obj) twice gives equal actions; a lambda gets
// its identity from an explicit token (usually the owner's `this`) plus an
// optional tag, since lambdas cannot be compared.
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Kiva {

namespace detail {
// Logs an exception that escaped an event handler (null: not a std::exception).
// Out of line so that this widely included header does not bring the log.
void ReportHandlerException(const std::exception* e);
}  // namespace detail

template <class... A>
class Action {
public:
    Action() = default;

    // Member function on a target. The target is not owned; the caller removes
    // the action before the target goes away.
    // A null target gives an empty action, which events ignore.
    template <auto Method, class T>
    static Action Bind(T* target) {
        Action a;
        if (!target) return a;
        a.target_ = target;
        a.key_ = &MethodKey<Method, T>::id;
        a.fn_ = [target](A... args) { (target->*Method)(std::forward<A>(args)...); };
        return a;
    }

    // Free function: the function itself is the identity.
    static Action From(void (*fn)(A...)) {
        Action a;
        a.key_ = reinterpret_cast<const void*>(fn);
        a.fn_ = fn;
        return a;
    }

    // Any callable, identified by (token, tag).
    template <class F>
    Action(const void* token, F&& fn, const void* tag = nullptr) : target_(token), key_(tag), fn_(std::forward<F>(fn)) {}

    explicit operator bool() const { return static_cast<bool>(fn_); }
    bool operator==(const Action& o) const { return target_ == o.target_ && key_ == o.key_ && static_cast<bool>(fn_) == static_cast<bool>(o.fn_); }

    void operator()(A... args) const {
        if (fn_) fn_(std::forward<A>(args)...);
    }

    const void* Target() const { return target_; }

private:
    // One distinct object per (method, type): its address is the method's
    // identity. (Addresses of empty template functions may be folded together
    // by identical-code folding; addresses of distinct objects may not.)
    template <auto Method, class T>
    struct MethodKey {
        static constexpr char id = 0;
    };

    const void* target_ = nullptr;
    const void* key_ = nullptr;
    std::function<void(A...)> fn_;
};

// Multicast event. Handlers run in the order added over a snapshot of the list,
// so adding or removing during dispatch is safe and takes effect at the next
// Invoke. A handler that throws is logged at exception level and the rest run.
// Invoking allocates nothing; Add and Remove copy the list.
template <class... A>
class Event {
public:
    void Add(Action<A...> action) {
        if (!action) return;
        auto next = std::make_shared<List>(list_ ? *list_ : List{});
        next->push_back(std::move(action));
        list_ = std::move(next);
    }

    // Removes the last handler equal to `action`; does nothing when none is.
    void Remove(const Action<A...>& action) {
        if (!list_) return;
        for (auto i = list_->size(); i-- > 0;) {
            if ((*list_)[i] == action) {
                auto next = std::make_shared<List>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = std::move(next);
                return;
            }
        }
    }

    bool Contains(const Action<A...>& action) const {
        if (!list_) return false;
        for (const auto& a : *list_)
            if (a == action) return true;
        return false;
    }

    void Clear() { list_.reset(); }
    std::size_t Count() const { return list_ ? list_->size() : 0; }
    bool Empty() const { return Count() == 0; }

    void Invoke(A... args) const {
        std::shared_ptr<const List> snapshot = list_;
        if (!snapshot) return;
        for (const auto& a : *snapshot) {
            try {
                a(args...);
            } catch (const std::exception& e) {
                detail::ReportHandlerException(&e);
            } catch (...) {
                detail::ReportHandlerException(nullptr);
            }
        }
    }

    Event& operator+=(Action<A...> a) { Add(std::move(a)); return *this; }
    Event& operator-=(const Action<A...>& a) { Remove(a); return *this; }

private:
    using List = std::vector<Action<A...>>;
    std::shared_ptr<const List> list_;
};

}  // namespace Kiva
