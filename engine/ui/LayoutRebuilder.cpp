#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/RectTransform.h"

namespace Kiva {
namespace {

struct State {
    std::vector<Ref<RectTransform>> queue;
    bool rebuilding = false;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rt) {
    if (!rt) return;
    for (const auto& q : S().queue)
        if (q.Get() == rt) return;
    S().queue.emplace_back(rt);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform*) {}

void LayoutRebuilder::RebuildQueued() { S().queue.clear(); }

bool LayoutRebuilder::isRebuilding() { return S().rebuilding; }

void LayoutRebuilder::Clear() { S().queue.clear(); }

}  // namespace Kiva
