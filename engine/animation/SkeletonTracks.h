#pragma once
// SkeletonTracks: the animation tracks of one skeleton. Each track plays one
// entry; higher tracks are applied over lower ones, so a one-shot on track 1
// shows over the loop on track 0 and a fade of track 1 to empty lets track 0
// show again.
//
// Step(dt) advances every track, then Apply(skeleton) writes the pose from
// the setup pose up, and then the complete events of the step run (the
// entry's own `complete` first, then this object's). So a complete handler
// sees the pose of the frame in which the animation ended, and what it
// starts plays from the next step.
//
// Complete fires for a one-shot entry once, in the step in which its time
// reaches the animation's duration; for a looping entry at the end of each
// cycle; never for an entry replaced or cleared before its end; never for an
// empty (fade-out) entry. Handlers are run over a snapshot of the list.
//
// An unknown animation name is an error line naming the skeleton and the
// name; nothing plays and the track keeps what it had.
// Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/TrackEntry.h"
#include "engine/core/Delegate.h"

namespace Kiva {

class Skeleton;
class SkeletonData;

class SkeletonTracks {
public:
    SkeletonTracks() = default;
    SkeletonTracks(const SkeletonTracks&) = delete;
    SkeletonTracks& operator=(const SkeletonTracks&) = delete;

    // Drops every track and every complete subscriber; `data` names the
    // animations from now on (`ownerName` is used in error lines).
    void Reset(const SkeletonData* data, std::string_view ownerName);

    // Replaces the track's entry. The old entry ends (no complete) and, when
    // the new entry's mix duration is set before the next step, blends out.
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
    // Queues after the track's last entry: it starts `delay` seconds after
    // that entry started (delay <= 0: at that entry's end, plus delay).
    TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay);
    // Fades the track out to the lower tracks (or the setup pose) over `mixDuration`.
    TrackEntry* SetEmptyAnimation(int track, float mixDuration);
    void ClearTrack(int track);
    void ClearTracks();
    TrackEntry* GetCurrent(int track) const;
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s; }

    void Step(float dt);
    void Apply(Skeleton& skeleton);

    // Every entry's completion: (entry) — its track and animation name.
    Event<TrackEntry*> complete;

private:
    TrackEntry* NewEntry(int track, const struct SkeletonAnimationData* anim, bool loop);
    void Free(TrackEntry* e);  // with everything it blends from and its queue
    void SetCurrent(int track, TrackEntry* e);
    const SkeletonAnimationData* Find(std::string_view name) const;

    const SkeletonData* data_ = nullptr;
    std::string owner_;
    std::vector<TrackEntry*> tracks_;
    std::vector<std::unique_ptr<TrackEntry>> storage_;
    std::vector<TrackEntry*> free_;
    std::vector<TrackEntry*> completed_;  // this step's completions, in order
    std::vector<TrackEntry*> deferredFree_;
    bool draining_ = false;
    float timeScale_ = 1.0f;
};

}  // namespace Kiva
