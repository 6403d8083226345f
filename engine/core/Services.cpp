#include "engine/core/Services.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace Kiva {
namespace {

struct Hook {
    const char* name;
    Services::HookFn fn;
};

struct Registry {
    std::vector<Service> services;
    std::array<std::vector<Hook>, static_cast<std::size_t>(FramePhase::kCount)> hooks;
    bool initialised = false;
};

Registry& R() {
    static Registry r;
    return r;
}

}  // namespace

void Services::Register(const Service& service) {
    if (IsRegistered(service.name)) {
        Log::Warning(std::string("Services: '") + service.name + "' is already registered");
        return;
    }
    R().services.push_back(service);
}

bool Services::IsRegistered(std::string_view name) {
    const auto& s = R().services;
    return std::any_of(s.begin(), s.end(), [&](const Service& x) { return name == x.name; });
}

void Services::InitAll() {
    if (R().initialised) return;
    R().initialised = true;
    // Index loop: an init may register a later service.
    for (std::size_t i = 0; i < R().services.size(); ++i)
        if (R().services[i].init) R().services[i].init();
}

void Services::ShutdownAll() {
    for (auto& list : R().hooks) list.clear();
    if (!R().initialised) return;
    R().initialised = false;
    auto& s = R().services;
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if (it->shutdown) it->shutdown();
}

bool Services::IsInitialised() { return R().initialised; }

void Services::AddFrameHook(FramePhase phase, const char* name, HookFn fn) {
    if (!fn) return;
    R().hooks[static_cast<std::size_t>(phase)].push_back({name, fn});
}

void Services::RemoveFrameHook(FramePhase phase, HookFn fn) {
    auto& list = R().hooks[static_cast<std::size_t>(phase)];
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Hook& h) { return h.fn == fn; }), list.end());
}

void Services::RunPhase(FramePhase phase) {
    auto& list = R().hooks[static_cast<std::size_t>(phase)];
    // Index loop over a count taken up front: a hook may add hooks (they run
    // from the next frame) or remove itself.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n && i < list.size(); ++i) {
        const Hook h = list[i];
        try {
            h.fn();
        } catch (const std::exception& e) {
            Log::Exception(e);
        } catch (...) {
            Log::Exception(std::string("unknown exception in frame hook ") + h.name);
        }
    }
}

}  // namespace Kiva
