/*
 * Keeps the lists of enabled skeleton instances and animators and advances them from one frame
 * hook. Components add and remove themselves, and each add wakes the hook. Step runs the skeletons
 * first and then the animators, giving each the scaled or unscaled delta it asks for. The lists
 * hold plain pointers and own nothing, so a component must be removed before it dies.
 */
#include "engine/animation/SkeletonSystem.h"

#include <algorithm>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/SkeletonAnimation.h"
#include "engine/animation/SkeletonData.h"
#include "engine/animation/SkeletonGraphic.h"
#include "engine/animation/SkeletonInstance.h"
#include "engine/core/Services.h"
#include "engine/os/Time.h"
#include "engine/scene/ComponentRegistry.h"

namespace Kiva {

namespace {

// Registered views. Removal during a step nulls the slot; the list is
// compacted after the step, so handlers may disable or destroy any view.
template <class T>
struct Registry {
    std::vector<T*> items;
    bool stepping = false;
    bool dirty = false;

    void Add(T* p) {
        // A second Add of the same pointer is ignored, so that nothing is advanced twice in a
        // frame.
        if (std::find(items.begin(), items.end(), p) == items.end()) items.push_back(p);
    }
    void Remove(T* p) {
        auto it = std::find(items.begin(), items.end(), p);
        if (it == items.end()) return;
        // Erasing during a step would shift the later items down: with item 1 erased while it
        // runs, item 2 would move to index 1 and be skipped.
        if (stepping) {
            *it = nullptr;
            dirty = true;
        } else {
            items.erase(it);
        }
    }
    template <class F>
    void Each(F&& f) {
        stepping = true;
        // Goes by index and reads the size afresh, because `f` may call Add and make the vector
        // reallocate. Something added this way is advanced in the same step.
        for (std::size_t i = 0; i < items.size(); ++i)
            if (T* p = items[i]) f(*p);
        stepping = false;
        if (dirty) std::erase(items, nullptr);
        dirty = false;
    }
};

Registry<SkeletonInstance>& Skeletons() {
    static Registry<SkeletonInstance> r;
    return r;
}
Registry<Animator>& Animators() {
    static Registry<Animator> r;
    return r;
}

// Sleeps while no skeleton or animator is registered; Add wakes it.
void StepFromFrame() {
    SkeletonSystem::Step(Time::deltaTime(), Time::unscaledDelta());
    // Tested after the step, when nulled slots have been compacted; before that, a list of nulls
    // would not count as empty.
    if (Skeletons().items.empty() && Animators().items.empty())
        Services::SleepFrameHook(FramePhase::Animate, &StepFromFrame);
}

void Init() {
    SkeletonData::RegisterAssetType();
    ComponentRegistry::Register<SkeletonAnimation>("SkeletonAnimation")
        .Field("skeletonData", &SkeletonAnimation::fileData)
        .Field("animationName", &SkeletonAnimation::animationName)
        .Field("loop", &SkeletonAnimation::loop)
        .Field("timeScale", &SkeletonAnimation::fileTimeScale)
        .Field("unscaledTime", &SkeletonAnimation::fileUnscaledTime);
    RegisterAnimatorComponent();
    RegisterSkeletonGraphicComponent();
    Services::AddFrameHook(FramePhase::Animate, "skeletons", &StepFromFrame);
}

void Shutdown() {
    // A component that calls Remove after this finds no entry, and the call returns quietly.
    Skeletons().items.clear();
    Animators().items.clear();
}

}  // namespace

void SkeletonSystem::Add(SkeletonInstance* s) {
    Skeletons().Add(s);
    Services::WakeFrameHook(FramePhase::Animate, &StepFromFrame);
}
void SkeletonSystem::Remove(SkeletonInstance* s) { Skeletons().Remove(s); }
void SkeletonSystem::Add(Animator* a) {
    Animators().Add(a);
    Services::WakeFrameHook(FramePhase::Animate, &StepFromFrame);
}
void SkeletonSystem::Remove(Animator* a) { Animators().Remove(a); }
int SkeletonSystem::skeletonCount() {
    // Nulls are left out because a handler may ask for the count in the middle of a step.
    return static_cast<int>(std::count_if(Skeletons().items.begin(), Skeletons().items.end(),
                                          [](const SkeletonInstance* s) { return s != nullptr; }));
}

void SkeletonSystem::Step(float scaledDelta, float unscaledDelta) {
    // Animators run second, so one that a skeleton's complete handler adds or removes is already
    // taken into account in this step.
    Skeletons().Each([&](SkeletonInstance& s) { s.Advance(s.unscaledTime() ? unscaledDelta : scaledDelta); });
    Animators().Each([&](Animator& a) { a.Advance(a.unscaledTime() ? unscaledDelta : scaledDelta); });
}

void SkeletonSystem::RegisterService() { Services::Register(Service{"skeletons", &Init, &Shutdown}); }

}  // namespace Kiva
