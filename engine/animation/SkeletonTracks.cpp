/*
 * Plays animations on numbered tracks and blends them into one pose. Each track slot points to its
 * current entry, which links to the entry it fades from and to its queue. Step moves the times,
 * collects completions and promotes queued entries; Apply must follow it, as it writes the pose
 * and then runs the collected complete events. Entries are recycled through a free list, and those
 * freed by a handler wait until the events are done.
 */
#include "engine/animation/SkeletonTracks.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Skeleton.h"
#include "engine/animation/SkeletonData.h"
#include "engine/core/Log.h"

namespace Kiva {

namespace {

// A named object, since animationName() returns a reference that must outlive the call.
const std::string kEmptyName = "<empty>";

// Index of the key at or before `t` (0 before the first key).
std::size_t KeyAt(const std::vector<float>& times, float t) {
    // upper_bound gives the first key after `t`, so the one before it is wanted: for keys 0, 1, 2
    // and t = 1 it gives index 2, and the result is 1.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return it == times.begin() ? 0 : static_cast<std::size_t>(it - times.begin()) - 1;
}

template <class V>
V Sample(const std::vector<float>& times, const std::vector<V>& values, float t) {
    const std::size_t i = KeyAt(times, t);
    if (t <= times.front() || i + 1 >= times.size()) return values[t <= times.front() ? 0 : i];
    const float span = times[i + 1] - times[i];
    const float f = span > 0.0f ? (t - times[i]) / span : 1.0f;
    return values[i] + (values[i + 1] - values[i]) * f;
}

Color SampleColor(const std::vector<float>& times, const std::vector<Color>& values, float t) {
    const std::size_t i = KeyAt(times, t);
    if (t <= times.front() || i + 1 >= times.size()) return values[t <= times.front() ? 0 : i];
    const float span = times[i + 1] - times[i];
    const float f = span > 0.0f ? (t - times[i]) / span : 1.0f;
    const Color& a = values[i];
    const Color& b = values[i + 1];
    return Color{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

Color Mix(Color a, Color b, float k) {
    return Color{a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

// Writes `anim` at time `t` over the pose with weight `alpha`. Translate and
// rotate keys add to the setup pose, scale keys multiply it, colour keys are
// the slot's colour.
void ApplyAnimation(const SkeletonAnimationData& anim, float t, float alpha, Skeleton& skel) {
    if (alpha <= 0.0f) return;
    const auto& setup = skel.data()->definition().bones;
    auto& bones = skel.bones();
    for (const BoneTimeline& tl : anim.bones) {
        const auto bi = static_cast<std::size_t>(tl.bone);
        // A negative bone index turns into a huge unsigned number, so this test skips it too.
        if (bi >= bones.size()) continue;
        const Vector2 v = Sample(tl.times, tl.values, t);
        BonePose& b = bones[bi];
        switch (tl.channel) {
            // Each channel moves the present pose towards its target by `alpha`: with setup 10,
            // key 4 and pose 10, the target is 14, and alpha 0.25 gives 11. At alpha 1 the target
            // replaces what lower tracks wrote. Rotation uses only the key's x.
            case BoneChannel::Translate: b.position += (setup[bi].position + v - b.position) * alpha; break;
            case BoneChannel::Rotate: b.rotation += (setup[bi].rotation + v.x - b.rotation) * alpha; break;
            case BoneChannel::Scale: b.scale += (setup[bi].scale * v - b.scale) * alpha; break;
        }
    }
    auto& colors = skel.slotColors();
    for (const SlotColorTimeline& tl : anim.slots) {
        const auto si = static_cast<std::size_t>(tl.slot);
        if (si < colors.size()) colors[si] = Mix(colors[si], SampleColor(tl.times, tl.values, t), alpha);
    }
}

float AnimationTime(const TrackEntry& e) {
    const float d = e.duration();
    if (d <= 0.0f) return 0.0f;
    // With a duration of 2, a track time of 5 gives 1 and exactly 2 gives 0. Negative times count
    // as 0, because fmod would keep their sign.
    if (e.loop()) return std::fmod(std::max(e.trackTime(), 0.0f), d);
    return std::clamp(e.trackTime(), 0.0f, d);
}

void ApplyEntry(const TrackEntry& e, float alpha, Skeleton& skel) {
    if (e.animation()) ApplyAnimation(*e.animation(), AnimationTime(e), alpha, skel);
}

}  // namespace

// --- TrackEntry ---

const std::string& TrackEntry::animationName() const { return animation_ ? animation_->name : kEmptyName; }
float TrackEntry::duration() const { return animation_ ? animation_->duration : 0.0f; }
float TrackEntry::NormalizedTime() const {
    const float d = duration();
    // Without a duration there is nothing left to play, so the entry reads as finished; this also
    // avoids dividing by zero.
    if (d <= 0.0f) return 1.0f;
    return AnimationTime(*this) / d;
}

void TrackEntry::Reset() {
    animation_ = nullptr;
    track_ = 0;
    loop_ = false;
    mixDuration_ = mixTime_ = trackTime_ = delay_ = 0.0f;
    timeScale_ = 1.0f;
    mixingFrom_ = next_ = nullptr;
    completedOnce_ = false;
    freed_ = false;
    // Without this, a recycled entry would call the handlers of the animation it played before.
    complete.Clear();
}

// --- SkeletonTracks ---

void SkeletonTracks::Reset(const SkeletonData* data, std::string_view ownerName) {
    ClearTracks();
    complete.Clear();
    data_ = data;
    owner_ = std::string(ownerName);
    timeScale_ = 1.0f;
}

const SkeletonAnimationData* SkeletonTracks::Find(std::string_view name) const {
    const SkeletonAnimationData* a = data_ ? data_->FindAnimation(name) : nullptr;
    if (!a) {
        Log::Error("Skeleton " + owner_ + ": no animation named \"" + std::string(name) + "\"" +
                   (data_ ? "" : " (the skeleton has no data)"));
    }
    return a;
}

TrackEntry* SkeletonTracks::NewEntry(int track, const SkeletonAnimationData* anim, bool loop) {
    TrackEntry* e;
    if (!free_.empty()) {
        e = free_.back();
        free_.pop_back();
    } else {
        // storage_ keeps ownership for good and the other lists only borrow. Each entry has its
        // own allocation, so pointers stay valid when the vector grows.
        storage_.push_back(std::make_unique<TrackEntry>());
        e = storage_.back().get();
    }
    e->Reset();
    e->animation_ = anim;
    e->track_ = track;
    e->loop_ = loop;
    return e;
}

void SkeletonTracks::Free(TrackEntry* e) {
    while (e) {
        // Recursion frees the fade chain while the loop walks the queue; null is accepted for
        // either.
        Free(e->mixingFrom_);
        TrackEntry* next = e->next_;
        e->mixingFrom_ = e->next_ = nullptr;
        e->freed_ = true;
        // While events run, the entry must not be reused: NewEntry would clear `freed_`, and the
        // event loop would then take a new animation for the completed one.
        if (draining_) deferredFree_.push_back(e);
        else free_.push_back(e);
        e = next;
    }
}

void SkeletonTracks::SetCurrent(int track, TrackEntry* e) {
    if (track >= static_cast<int>(tracks_.size())) {
        // Tracks skipped over by a high index become null slots, which Step and Apply pass by.
        tracks_.resize(static_cast<std::size_t>(track) + 1, nullptr);
        // A step completes at most one cycle per track: room for all of them
        // now keeps the steps themselves free of allocation.
        completed_.reserve(tracks_.size() * 2);
    }
    TrackEntry*& slot = tracks_[static_cast<std::size_t>(track)];
    TrackEntry* old = slot;
    slot = e;
    if (!old) return;
    // The replaced entry ends now (its queue with it) and may blend out under
    // the new one; older fades are dropped.
    Free(old->next_);
    old->next_ = nullptr;
    Free(old->mixingFrom_);
    old->mixingFrom_ = nullptr;
    // An empty entry has no pose to fade from, so it is freed and the new entry applies at full
    // weight.
    if (old->IsEmpty()) {
        Free(old);
    } else {
        e->mixingFrom_ = old;
    }
}

TrackEntry* SkeletonTracks::SetAnimation(int track, std::string_view name, bool loop) {
    if (track < 0) {
        Log::Error("Skeleton " + owner_ + ": track index must be >= 0");
        return nullptr;
    }
    const SkeletonAnimationData* anim = Find(name);
    if (!anim) return nullptr;
    TrackEntry* e = NewEntry(track, anim, loop);
    SetCurrent(track, e);
    return e;
}

TrackEntry* SkeletonTracks::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    if (track < 0) {
        Log::Error("Skeleton " + owner_ + ": track index must be >= 0");
        return nullptr;
    }
    const SkeletonAnimationData* anim = Find(name);
    if (!anim) return nullptr;
    TrackEntry* last = GetCurrent(track);
    // With nothing to wait for, the animation starts at once and `delay` is ignored.
    if (!last) return SetAnimation(track, name, loop);
    while (last->next_) last = last->next_;
    TrackEntry* e = NewEntry(track, anim, loop);
    // After an entry of 2 seconds, delay -0.5 starts this one at 1.5, and -3 is held at 0. An
    // empty entry has duration 0, so delay 0 after it means the next step.
    e->delay_ = delay > 0.0f ? delay : std::max(last->duration() + delay, 0.0f);
    last->next_ = e;
    return e;
}

TrackEntry* SkeletonTracks::SetEmptyAnimation(int track, float mixDuration) {
    if (track < 0) return nullptr;
    TrackEntry* e = NewEntry(track, nullptr, false);
    e->SetMixDuration(mixDuration);
    SetCurrent(track, e);
    return e;
}

void SkeletonTracks::ClearTrack(int track) {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return;
    TrackEntry*& slot = tracks_[static_cast<std::size_t>(track)];
    // Nothing fades here: the next Apply simply writes the pose without this track.
    Free(slot);
    slot = nullptr;
}

void SkeletonTracks::ClearTracks() {
    for (std::size_t i = 0; i < tracks_.size(); ++i) ClearTrack(static_cast<int>(i));
    tracks_.clear();
}

TrackEntry* SkeletonTracks::GetCurrent(int track) const {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
    return tracks_[static_cast<std::size_t>(track)];
}

void SkeletonTracks::Step(float dt) {
    const float d = dt * timeScale_;
    for (std::size_t t = 0; t < tracks_.size(); ++t) {
        TrackEntry* e = tracks_[t];
        if (!e) continue;
        const float ed = d * e->timeScale_;
        const float before = e->trackTime_;
        e->trackTime_ += ed;
        const float dur = e->duration();
        if (e->animation_) {
            bool done = false;
            if (e->loop_) {
                // Fires when the step crosses a multiple of the duration: for 2 seconds, going
                // from 3.9 to 4.1 raises the floor from 1 to 2. A step across several cycles still
                // fires once.
                done = dur > 0.0f && std::floor(e->trackTime_ / dur) > std::floor(before / dur);
            } else if (!e->completedOnce_ && e->trackTime_ >= dur) {
                // The time keeps growing past the end, so the flag stops later steps from
                // completing the entry again.
                done = true;
                e->completedOnce_ = true;
            }
            if (done) completed_.push_back(e);
        }
        // A queued entry takes over once its start time is reached; the entry
        // it replaces blends out under it (its complete, when due, still runs).
        if (TrackEntry* n = e->next_; n && e->trackTime_ >= n->delay_) {
            // Must be unlinked first, because SetCurrent frees the old entry's queue and would
            // free `n` with it.
            e->next_ = nullptr;
            // The overshoot is carried over: with a delay of 2 and a track time of 2.1, the new
            // entry starts at 0.1.
            const float over = e->trackTime_ - n->delay_;
            SetCurrent(static_cast<int>(t), n);
            n->trackTime_ = over;
            // The fade starts with the next step. Going on with a mix duration of 0 would free the
            // replaced entry now, and its pending complete would be skipped.
            continue;
        }
        if (TrackEntry* from = e->mixingFrom_) {
            from->trackTime_ += d * from->timeScale_;
            // The fade runs on the tracks' time, unaffected by either entry's own time scale.
            e->mixTime_ += d;
            if (e->mixTime_ >= e->mixDuration_) {
                Free(from);
                e->mixingFrom_ = nullptr;
            }
        }
    }
}

void SkeletonTracks::Apply(Skeleton& skeleton) {
    if (skeleton.IsValid()) {
        // Animations blend over the pose they find, so last frame's result has to be removed
        // first.
        skeleton.SetToSetupPose();
        for (TrackEntry* e : tracks_) {
            if (!e) continue;
            if (TrackEntry* from = e->mixingFrom_) {
                const float m = e->mixDuration_ > 0.0f ? std::min(1.0f, e->mixTime_ / e->mixDuration_) : 1.0f;
                if (e->IsEmpty()) {
                    // Fading to empty only weakens the old entry: 0.3 seconds into a 0.4 second
                    // mix, its weight is 0.25.
                    ApplyEntry(*from, 1.0f - m, skeleton);
                } else {
                    // The old entry stays at full weight beneath the new one. If it were weighted
                    // 1 - m, then at m = 0.5 a quarter of the setup pose would show through.
                    ApplyEntry(*from, 1.0f, skeleton);
                    ApplyEntry(*e, m, skeleton);
                }
            } else {
                ApplyEntry(*e, 1.0f, skeleton);
            }
        }
        // The tracks wrote local bone values; drawing reads the world transforms, which have to be
        // current before handlers run.
        skeleton.UpdateWorld();
    }
    // Complete events of the step, after the pose. Entries freed by a handler
    // are skipped and released once the list is done.
    if (completed_.empty()) return;
    draining_ = true;
    for (std::size_t i = 0; i < completed_.size(); ++i) {
        TrackEntry* e = completed_[i];
        if (e->freed_) continue;
        e->complete.Invoke(e);
        // The entry's own handler may have cleared it. If it only called SetAnimation once, the
        // entry is fading out and not freed, so the shared event still runs.
        if (e->freed_) continue;
        complete.Invoke(e);
    }
    completed_.clear();
    draining_ = false;
    // No event refers to these entries any more, so NewEntry may hand them out again.
    for (TrackEntry* e : deferredFree_) free_.push_back(e);
    deferredFree_.clear();
}

}  // namespace Kiva
