#pragma once
// TrackEntry: one animation played on one track of a skeleton (or the empty
// animation that fades a track out). Made by SkeletonTracks::SetAnimation,
// AddAnimation and SetEmptyAnimation.
//
// Lifetime: the tracks own their entries and reuse their storage. An entry
// pointer stays valid while the entry is current, queued or fading out, and
// inside its complete handlers; do not keep it after it was replaced,
// cleared or faded out.
// Main thread only.
#include <string>

#include "engine/core/Delegate.h"

namespace Kiva {

struct SkeletonAnimationData;

class TrackEntry {
public:
    int trackIndex() const { return track_; }
    // The animation's name; "<empty>" for the empty animation.
    const std::string& animationName() const;
    const SkeletonAnimationData* animation() const { return animation_; }
    bool IsEmpty() const { return animation_ == nullptr; }
    bool loop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }

    // Seconds the entry blends in over the entry it replaced (0: at once).
    float mixDuration() const { return mixDuration_; }
    void SetMixDuration(float seconds) { mixDuration_ = seconds > 0.0f ? seconds : 0.0f; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s; }
    // Seconds played since the entry started (keeps growing while it loops).
    float trackTime() const { return trackTime_; }
    void SetTrackTime(float seconds) { trackTime_ = seconds; }
    // Queued entries: seconds after the previous entry's start when this one starts.
    float delay() const { return delay_; }
    float duration() const;
    // 0..1 through the current cycle.
    float NormalizedTime() const;

    // Runs at the end of the animation (each cycle when looping).
    Event<TrackEntry*> complete;

private:
    friend class SkeletonTracks;
    void Reset();

    const SkeletonAnimationData* animation_ = nullptr;
    int track_ = 0;
    bool loop_ = false;
    float mixDuration_ = 0.0f;
    float mixTime_ = 0.0f;
    float timeScale_ = 1.0f;
    float trackTime_ = 0.0f;
    float delay_ = 0.0f;
    TrackEntry* mixingFrom_ = nullptr;  // the entry this one blends in over
    TrackEntry* next_ = nullptr;        // queued by AddAnimation
    bool completedOnce_ = false;        // one-shot: its complete has been queued
    bool freed_ = false;                // ended; storage waits for reuse
};

}  // namespace Kiva
