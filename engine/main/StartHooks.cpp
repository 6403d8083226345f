/*
 * Keeps one hook list per start point and runs each list at most once until Reset. Run marks the
 * list before calling its hooks, and Reset clears only the marks, so hooks that stay registered
 * run again in the next run.
 */
#include "engine/main/StartHooks.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/core/Log.h"

namespace Kiva {
namespace {

struct HookList {
    std::vector<StartHook> hooks;
    bool ran = false;
};

HookList& ListOf(StartHookPoint point) {
    static HookList lists[2];
    return lists[point == StartHookPoint::BeforeFirstSceneLoad ? 0 : 1];
}

}  // namespace

void StartHooks::Register(StartHookPoint point, StartHook hook) {
    auto& l = ListOf(point).hooks;
    if (hook && std::find(l.begin(), l.end(), hook) == l.end()) l.push_back(hook);
}

void StartHooks::Unregister(StartHookPoint point, StartHook hook) {
    auto& l = ListOf(point).hooks;
    l.erase(std::remove(l.begin(), l.end(), hook), l.end());
}

void StartHooks::Run(StartHookPoint point) {
    HookList& list = ListOf(point);
    if (list.ran) return;
    // Set before the calls, so a hook that calls Run for the same point does not recurse.
    list.ran = true;
    // The copy lets a hook register or unregister hooks without upsetting the iteration; such
    // changes miss this pass.
    const std::vector<StartHook> snapshot = list.hooks;
    for (StartHook hook : snapshot) {
        try {
            hook();
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
}

bool StartHooks::HasRun(StartHookPoint point) { return ListOf(point).ran; }

void StartHooks::Reset() {
    ListOf(StartHookPoint::BeforeFirstSceneLoad).ran = false;
    ListOf(StartHookPoint::AfterFirstSceneLoad).ran = false;
}

}  // namespace Kiva
