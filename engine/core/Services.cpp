#include "engine/core/Services.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace Kiva {
namespace {

// Constant-initialised (no guard on every use): the frame reaches it a few
// times per step.
constinit ServiceRegistry g_engine;
ServiceRegistry& Engine() { return g_engine; }

// Runs one init, shutdown or hook; an escaping exception is logged under `what`.
void Guarded(void (*fn)(), const char* what, const char* name) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Exception(std::string("unknown exception in ") + what + " " + name);
    }
}

}  // namespace

void ServiceRegistry::Register(const Service& service) {
    if (IsRegistered(service.name)) {
        Log::Warning(std::string("Services: '") + service.name + "' is already registered");
        return;
    }
    services_.push_back(service);
}

bool ServiceRegistry::IsRegistered(std::string_view name) const {
    return std::any_of(services_.begin(), services_.end(), [&](const Service& x) { return name == x.name; });
}

void ServiceRegistry::InitAll() {
    if (initialised_) return;
    initialised_ = true;
    // Index loop: an init may register a later service.
    for (std::size_t i = 0; i < services_.size(); ++i)
        if (services_[i].init) Guarded(services_[i].init, "the init of service", services_[i].name);
}

void ServiceRegistry::ShutdownAll() {
    for (auto& list : hooks_) list.clear();
    awakeCount_.fill(0);
    initialised_ = false;
    // Index loop from the back over a copy of the count: a shutdown must not
    // register services, but if one does, the new entry is left alone.
    for (std::size_t i = services_.size(); i-- > 0;)
        if (services_[i].shutdown) Guarded(services_[i].shutdown, "the shutdown of service", services_[i].name);
}

void ServiceRegistry::AddFrameHook(FramePhase phase, const char* name, HookFn fn) {
    if (!fn) return;
    hooks_[static_cast<std::size_t>(phase)].push_back({name, fn, true});
    ++awakeCount_[static_cast<std::size_t>(phase)];
}

void ServiceRegistry::RemoveFrameHook(FramePhase phase, HookFn fn) {
    const auto p = static_cast<std::size_t>(phase);
    auto& list = hooks_[p];
    for (const Hook& h : list)
        if (h.fn == fn && h.awake) --awakeCount_[p];
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Hook& h) { return h.fn == fn; }), list.end());
}

void ServiceRegistry::SetAwake(FramePhase phase, HookFn fn, bool awake) {
    const auto p = static_cast<std::size_t>(phase);
    for (Hook& h : hooks_[p]) {
        if (h.fn != fn || h.awake == awake) continue;
        h.awake = awake;
        if (awake)
            ++awakeCount_[p];
        else
            --awakeCount_[p];
    }
}

bool ServiceRegistry::IsFrameHookAwake(FramePhase phase, HookFn fn) const {
    for (const Hook& h : hooks_[static_cast<std::size_t>(phase)])
        if (h.fn == fn) return h.awake;
    return false;
}

void ServiceRegistry::RunAwake(FramePhase phase) {
    auto& list = hooks_[static_cast<std::size_t>(phase)];
    // Index loop over a count taken up front: a hook may add hooks (they run
    // from the next frame) or remove itself. The flag is read at each hook's
    // turn, so one woken by an earlier hook of the phase runs now.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n && i < list.size(); ++i) {
        if (!list[i].awake) continue;
        const Hook h = list[i];
        Guarded(h.fn, "frame hook", h.name);
    }
}

void Services::Register(const Service& service) { Engine().Register(service); }
bool Services::IsRegistered(std::string_view name) { return Engine().IsRegistered(name); }
void Services::InitAll() { Engine().InitAll(); }
void Services::ShutdownAll() { Engine().ShutdownAll(); }
bool Services::IsInitialised() { return Engine().IsInitialised(); }
void Services::AddFrameHook(FramePhase phase, const char* name, HookFn fn) { Engine().AddFrameHook(phase, name, fn); }
void Services::RemoveFrameHook(FramePhase phase, HookFn fn) { Engine().RemoveFrameHook(phase, fn); }
void Services::WakeFrameHook(FramePhase phase, HookFn fn) { Engine().WakeFrameHook(phase, fn); }
void Services::SleepFrameHook(FramePhase phase, HookFn fn) { Engine().SleepFrameHook(phase, fn); }
bool Services::IsFrameHookAwake(FramePhase phase, HookFn fn) { return Engine().IsFrameHookAwake(phase, fn); }
void Services::RunPhase(FramePhase phase) { Engine().RunPhase(phase); }

}  // namespace Kiva
