#pragma once
// Tween and Sequence: handles to tweens run by the tween manager (Tweens.h).
//
// A handle is a small value; copy it freely. It names one tween: once that
// tween is killed (by a call, by completing with auto-kill on, or because its
// target was destroyed) every call through the handle does nothing and the
// queries read as inactive, even when the manager has reused the storage.
//
//   Tweens::LocalMoveY(t, 2.0f, 0.5f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
//
// Timing. A tween waits its delay (once, not per loop), then starts: it reads
// its start value from the target at that moment (so a tween appended to a
// sequence starts from wherever the previous steps left the target), runs
// OnStart, and plays its loops. Scaled time by default; SetUpdate(true) runs
// it on real time (it keeps running while the time scale is 0).
//
// Callbacks run inside the manager's step. An exception escaping one is
// logged at exception level and the tween goes on. Callbacks may create,
// kill, pause or restart tweens, this one included.
//
// Settings are meant to be made right after creation, before the tween's
// first step; changing the ease, loops or delay of a running tween takes
// effect from its next step. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/tween/Ease.h"

namespace Kiva {

class Object;
namespace detail { struct TweenCore; }

enum class LoopType : unsigned char {
    Restart,  // every loop runs start -> end
    Yoyo,     // odd loops run back end -> start
};

using TweenCallback = std::function<void()>;

class Tween {
public:
    Tween() = default;

    // --- settings (chainable) ---
    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f);
    Tween& SetEase(EaseFunction custom);
    Tween& SetEase(const EaseCurve& curve);
    // `count` loops in all (1: play once); -1 loops for ever.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    // true: real (unscaled) time; false: scaled game time (the default).
    Tween& SetUpdate(bool ignoreTimeScale);
    Tween& SetId(std::string_view id);
    Tween& SetId(const char* id) { return SetId(std::string_view(id)); }  // text, not a pointer id
    Tween& SetId(int64_t id);
    Tween& SetId(const void* id);
    // The object the tween acts on (shortcuts set it); its destruction kills
    // the tween silently. Kill-by-target finds the tween through it.
    Tween& SetTarget(Object* target);
    // Off: a completed tween stays (paused at its end) until killed, so it
    // can be restarted or rewound.
    Tween& SetAutoKill(bool on);
    // The end value given is an offset from the start value.
    Tween& SetRelative(bool on = true);
    // Play from the given end value to the current one: the target takes the
    // given value at once, and the tween runs back to what it was.
    Tween& From();

    Tween& OnStart(TweenCallback fn);
    Tween& OnUpdate(TweenCallback fn);
    Tween& OnStepComplete(TweenCallback fn);  // end of each loop
    Tween& OnComplete(TweenCallback fn);      // end of the last loop
    Tween& OnKill(TweenCallback fn);          // killed by any call (not by a destroyed target)
    Tween& OnRewind(TweenCallback fn);        // Rewind or Restart went back to the start

    // --- control ---
    void Play();
    void Pause();
    void TogglePause();
    // Back to the start (delay included) and playing.
    void Restart(bool includeDelay = true);
    // Back to the start, paused: every value the tween set goes back to its start.
    void Rewind(bool includeDelay = true);
    // Jumps to the end (runs OnComplete; kills when auto-kill is on). A tween
    // that loops for ever jumps to the end of its current loop.
    void Complete();
    // Removes the tween. With `complete` it first jumps to its end value and
    // runs OnComplete; without, it stops where it is and OnComplete never
    // runs. OnKill runs in both cases.
    void Kill(bool complete = false);
    // Jumps to `seconds` of the tween's own time (loops included, delay not).
    void Goto(float seconds, bool andPlay = false);

    // --- queries (inactive handles: false / 0) ---
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsSequence() const;
    // One loop, or all loops (-1 for ever).
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;
    float Delay() const;

    explicit operator bool() const { return IsActive(); }
    friend bool operator==(const Tween& a, const Tween& b) { return a.core_ == b.core_ && a.generation_ == b.generation_; }

    // Made by the manager and the kinds; `core` is opaque to everyone else.
    explicit Tween(detail::TweenCore* core);
    detail::TweenCore* Live() const;  // null when the handle's tween is gone

protected:

    detail::TweenCore* core_ = nullptr;
    uint32_t generation_ = 0;
};

// A timeline of tweens, intervals and callbacks played as one tween. The
// sequence's ease (Linear unless set) warps the whole timeline. Tweens placed
// in a sequence belong to it: their own delay counts as part of their place,
// their SetUpdate is ignored and only the sequence can be controlled. A tween
// that loops for ever plays one loop in a sequence. An empty sequence
// completes on its next step.
class Sequence : public Tween {
public:
    Sequence() = default;

    // Places `tween` at the end of the timeline.
    Sequence& Append(Tween tween);
    // Places `tween` at the start time of the last placed tween.
    Sequence& Join(Tween tween);
    // Places `tween` at `atSeconds`.
    Sequence& Insert(float atSeconds, Tween tween);
    Sequence& Prepend(Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(TweenCallback fn);
    Sequence& InsertCallback(float atSeconds, TweenCallback fn);

    explicit Sequence(detail::TweenCore* core) : Tween(core) {}
};

}  // namespace Kiva
