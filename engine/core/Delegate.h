#pragma once
// Callables with identity, so that events can remove what they added.
//
// Two actions compare equal when they were made from the same target and the
// same function: Bind<&T::Method>(obj) twice gives equal actions (whatever the
// static type of `obj`'s pointer); a lambda gets
// its identity from an explicit token (usually the owner's `this`) plus an
// optional tag, since lambdas cannot be compared.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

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

    // Member function on a target. The target is not owned. When the target
    // is an engine Object, the action holds a handle to it and does nothing
    // once the object is destroyed (events then skip it); any other target
    // must remove the action before it goes away.
    // A null target gives an empty action, which events ignore.
    //
    // Identity is the object and the member function, whatever the static type
    // of the pointer it was bound through: Bind<&Base::On>(derivedPtr) equals
    // Bind<&Base::On>(basePtr) for the same object.
    template <auto Method, class T>
    static Action Bind(T* target) {
        Action a;
        if (!target) return a;
        a.target_ = IdentityOf(target);
        a.key_ = &MethodKey<Method>::id;
        if constexpr (std::is_base_of_v<Object, T>) {
            a.guard_ = static_cast<const Object*>(target)->Record();
        } else if constexpr (std::is_polymorphic_v<T>) {
            if (const auto* o = dynamic_cast<const Object*>(target)) a.guard_ = o->Record();
        }
        if (a.guard_) a.guard_->AddRef();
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

    Action(const Action& o) : target_(o.target_), key_(o.key_), guard_(o.guard_), fn_(o.fn_) {
        if (guard_) guard_->AddRef();
    }
    Action(Action&& o) noexcept
        : target_(o.target_), key_(o.key_), guard_(std::exchange(o.guard_, nullptr)), fn_(std::move(o.fn_)) {}
    Action& operator=(Action o) noexcept {
        std::swap(target_, o.target_);
        std::swap(key_, o.key_);
        std::swap(guard_, o.guard_);
        std::swap(fn_, o.fn_);
        return *this;
    }
    ~Action() {
        if (guard_) guard_->Release();
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }
    bool operator==(const Action& o) const { return target_ == o.target_ && key_ == o.key_ && static_cast<bool>(fn_) == static_cast<bool>(o.fn_); }

    // Calls the function; a member action whose target object is destroyed does nothing.
    void operator()(A... args) const {
        if (fn_ && !IsOrphaned()) fn_(std::forward<A>(args)...);
    }

    // True for a member action whose target object has been destroyed.
    bool IsOrphaned() const { return guard_ && !guard_->object; }
    const void* Target() const { return target_; }

private:
    // One distinct object per member function: its address is the function's
    // identity. (Addresses of empty template functions may be folded together
    // by identical-code folding; addresses of distinct objects may not.)
    template <auto Method>
    struct MethodKey {
        static constexpr char id = 0;
    };

    // The address of the whole object, so that pointers of different static
    // types to one object (base or derived, any base of several) agree.
    template <class T>
    static const void* IdentityOf(T* target) {
        if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<const void*>(target);
        else
            return static_cast<const void*>(target);
    }

    const void* target_ = nullptr;
    const void* key_ = nullptr;
    ObjectRecord* guard_ = nullptr;  // the target object's identity, when it is one
    std::function<void(A...)> fn_;
};

// Multicast event.
//
// Dispatch rule: Invoke calls the handlers in the order added, over a snapshot
// of the list taken when it starts, so a handler may add or remove handlers
// (or destroy the event) safely. A handler added during dispatch first runs
// at the next Invoke. A handler removed during dispatch, before its turn,
// is skipped (and so is every handler once the event itself is destroyed).
// A member handler whose target object is destroyed is never called. A
// handler that throws is logged at exception level and the rest run.
// Invoking allocates nothing; Add and Remove copy the list.
template <class... A>
class Event {
public:
    Event() = default;
    Event(const Event& o) { CopyFrom(o); }
    Event(Event&& o) noexcept : core_(std::move(o.core_)) {}
    Event& operator=(const Event& o) {
        if (this != &o) {
            Clear();
            core_.reset();  // a dispatch under way keeps the old core
            CopyFrom(o);
        }
        return *this;
    }
    Event& operator=(Event&& o) noexcept {
        if (this != &o) {
            Clear();
            core_ = std::move(o.core_);
        }
        return *this;
    }
    ~Event() { Clear(); }

    void Add(Action<A...> action) {
        if (!action) return;
        Core& c = Shared();
        auto next = std::make_shared<List>(c.list ? *c.list : List{});
        next->push_back(Slot{std::move(action), ++c.lastSerial});
        c.list = std::move(next);
    }

    // Removes the last handler equal to `action`; does nothing when none is.
    void Remove(const Action<A...>& action) {
        if (!core_ || !core_->list) return;
        const List& cur = *core_->list;
        for (auto i = cur.size(); i-- > 0;) {
            if (cur[i].action == action) {
                auto next = std::make_shared<List>(cur);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                core_->list = std::move(next);
                return;
            }
        }
    }

    bool Contains(const Action<A...>& action) const {
        if (!core_ || !core_->list) return false;
        for (const auto& s : *core_->list)
            if (s.action == action) return true;
        return false;
    }

    // Drops every handler (a dispatch under way skips the rest).
    void Clear() {
        if (core_) core_->list.reset();
    }
    std::size_t Count() const { return core_ && core_->list ? core_->list->size() : 0; }
    bool Empty() const { return Count() == 0; }

    void Invoke(A... args) const {
        if (!core_ || !core_->list) return;
        // The core outlives the event when a handler destroys it.
        const std::shared_ptr<Core> core = core_;
        const std::shared_ptr<const List> snapshot = core->list;
        for (const Slot& s : *snapshot) {
            if (core->list != snapshot && !Listed(core->list.get(), s.serial)) continue;  // removed meanwhile
            if (s.action.IsOrphaned()) continue;
            try {
                s.action(args...);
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
    // A handler and its serial number; serials grow in list order, so the
    // current list is searched by binary search.
    struct Slot {
        Action<A...> action;
        std::uint64_t serial;
    };
    using List = std::vector<Slot>;
    struct Core {
        std::shared_ptr<const List> list;
        std::uint64_t lastSerial = 0;
    };

    void CopyFrom(const Event& o) {
        if (!o.core_ || !o.core_->list) return;
        Shared().list = o.core_->list;
        core_->lastSerial = std::max(core_->lastSerial, o.core_->lastSerial);
    }
    Core& Shared() {
        if (!core_) core_ = std::make_shared<Core>();
        return *core_;
    }
    static bool Listed(const List* list, std::uint64_t serial) {
        if (!list) return false;
        auto it = std::lower_bound(list->begin(), list->end(), serial, [](const Slot& s, std::uint64_t x) { return s.serial < x; });
        return it != list->end() && it->serial == serial;
    }

    std::shared_ptr<Core> core_;
};

}  // namespace Kiva
