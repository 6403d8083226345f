#pragma once
// The tween manager's private model: one TweenCore per tween or sequence,
// pooled by the manager, and the kinds as small tables of functions.
//
// Design note. A tween's state is its position in its own time (`elapsed`,
// loops included, delay excluded); every move, forward, backward or jump,
// goes through GotoElapsed, which derives the loop, the direction and the
// eased fraction from that position and lets the kind write the value. So
// restart, rewind, yoyo and a sequence scrubbing its children all share one
// path, and the ends are exact because the kinds are told when they sit on
// an end. A sequence is a core whose "kind" is to move its children to the
// (eased) sequence time.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Kiva::detail {

struct TweenCore;

// Where the eased value sits: exactly on the start, exactly on the end, or between.
enum class Edge : signed char { Start = -1, Between = 0, End = 1 };

// A kind of tween. Value kinds give `read` and `write` and get the common
// start-up (read, relative, From) and interpolation; the shaped kinds (punch,
// shake, jump, path) give their own `startup` and `apply`.
struct TweenKind {
    Vector4 (*read)(TweenCore&);
    void (*write)(TweenCore&, const Vector4&);
    void (*startup)(TweenCore&);                   // null: the common start-up
    void (*apply)(TweenCore&, float e, Edge edge);  // null: from + change * e
};

enum class IdKind : unsigned char { None, Text, Number, Pointer };

struct SequenceItem {
    TweenCore* tween = nullptr;  // null: a callback
    float start = 0.0f;
    TweenCallback callback;
};

struct TweenCore {
    // --- identity and ownership ---
    uint32_t generation = 1;
    bool alive = false;
    bool isSequence = false;
    TweenCore* parent = nullptr;  // the sequence that owns it
    int slot = -1;                // index in the manager's run list, -1 when not listed

    // --- settings ---
    float duration = 0.0f;
    float delay = 0.0f;
    int loops = 1;  // -1: for ever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    float overshoot = kDefaultOvershoot;  // Back eases
    float amplitude = 1.0f;               // Elastic eases
    float period = 0.0f;
    EaseFunction customEase;
    bool ignoreTimeScale = false;
    bool autoKill = true;
    bool relative = false;
    bool playing = true;

    // --- state ---
    bool started = false;     // start values read, OnStart run
    bool complete = false;
    bool startQueued = false; // delay ended in this step: runs again at the end of the list
    float carry = 0.0f;       // time left over from the delay for the queued start
    float delayElapsed = 0.0f;
    float elapsed = 0.0f;
    int completedLoops = 0;
    float rawT = 0.0f;        // the un-eased fraction of the value last written (jump hops)
    uint32_t stamp = 0;       // bumped by every control call; callbacks that change the tween stop its step

    // --- target and id ---
    Ref<Object> target;
    void* targetPtr = nullptr;  // the target as the kind expects it (valid while `target` is alive)
    IdKind idKind = IdKind::None;
    int64_t idNumber = 0;
    const void* idPointer = nullptr;
    std::string idText;

    // --- callbacks ---
    TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill, onRewind;

    // --- value ---
    const TweenKind* kind = nullptr;
    Vector4 from{0.0f}, to{0.0f}, change{0.0f};
    int axis = -1;            // single-axis kinds: 0, 1, 2
    int propertyId = 0;       // material kinds
    float power = 0.0f;       // jump height; punch elasticity
    int count = 0;            // jumps; punch vibrato
    bool valuesSet = false;   // From() already fixed from/to
    std::function<Vector4()> get;                // generic kinds
    std::function<void(const Vector4&)> set;
    std::vector<Vector3> points;   // path points (start first once started) / shake offsets
    std::vector<float> lengths;    // path: cumulative length at each sample
    std::vector<Vector3> samples;  // path: sampled positions

    // --- sequence ---
    std::vector<SequenceItem> items;
    float seqPosition = -1.0f;  // eased timeline position last reached; < 0 before the first step
    float lastPlaced = 0.0f;    // start of the last placed tween (Join)

    float TotalDuration() const { return loops < 0 ? -1.0f : duration * static_cast<float>(loops); }
    bool TargetLost() const { return target.HasIdentity() && target.Get() == nullptr; }
};

// Runs a callback, logging an exception that escapes it.
void Invoke(const TweenCallback& fn);
// Runs the callback in `slot` of `c`. The callback is moved out while it
// runs, so it may replace itself (OnComplete from inside OnComplete) or
// have its tween killed without being destroyed mid-call.
void InvokeSlot(TweenCore& c, TweenCallback TweenCore::*slot);

// Detects that a callback killed, recycled or re-aimed a tween.
struct Guard {
    explicit Guard(const TweenCore& c) : core(&c), generation(c.generation), stamp(c.stamp) {}
    bool Changed() const { return !core->alive || core->generation != generation || core->stamp != stamp; }
    const TweenCore* core;
    uint32_t generation;
    uint32_t stamp;
};

// The eased fraction of `t` for the core's ease.
float EaseOf(const TweenCore& c, float t);

// --- playing (TweenCore.cpp) ---
// Reads start values and runs OnStart (once).
void Startup(TweenCore& c);
// Moves the tween to `elapsed` seconds of its own time; runs OnUpdate,
// OnStepComplete and OnComplete as it passes them. Returns false when a
// callback changed or killed the tween (the caller stops its work on it).
bool GotoElapsed(TweenCore& c, float elapsed, bool runCallbacks = true);
// Sequences: sorts the timeline and computes the duration.
void SortSequence(TweenCore& seq);

class TweenManager {
public:
    static TweenManager& Get();

    TweenCore* Create(bool sequence);
    // Takes `c` off the run list (it now belongs to a sequence).
    void Unlist(TweenCore& c);
    void Step(float scaledDelta, float unscaledDelta);
    // No tween alive or waiting to be recycled: the frame may skip the step.
    bool IsIdle() const { return run_.empty() && pending_.empty() && dead_.empty(); }
    // Kills `c` (and the children of a sequence). `complete` jumps to the end
    // first; `silent` skips OnKill (destroyed target, shutdown).
    void Kill(TweenCore& c, bool complete, bool silent);
    // Every live top-level tween matching `pred`, in run order; collects
    // first, so `fn` may change the list.
    template <class Pred, class Fn>
    int ForEachMatching(Pred pred, Fn fn);
    int ActiveCount() const;
    void Reset();  // kills everything silently and frees the pool

    Ease defaultEase = Ease::OutQuad;

private:
    void Advance(TweenCore& c, float dt);
    void Compact();
    void Recycle(TweenCore& c);

    std::deque<TweenCore> pool_;    // every core ever made; never shrinks, so handles never dangle
    std::vector<TweenCore*> free_;
    std::vector<TweenCore*> run_;   // run order; null slots are removed by Compact
    std::vector<TweenCore*> dead_;  // killed, recycled at the end of the step
    std::vector<TweenCore*> pending_;  // made during the step; listed at its end
    bool stepping_ = false;
};

template <class Pred, class Fn>
int TweenManager::ForEachMatching(Pred pred, Fn fn) {
    std::vector<std::pair<TweenCore*, uint32_t>> hits;
    for (TweenCore* c : run_)
        if (c && c->alive && pred(*c)) hits.emplace_back(c, c->generation);
    for (TweenCore* c : pending_)
        if (c->alive && pred(*c)) hits.emplace_back(c, c->generation);
    int n = 0;
    for (auto [c, gen] : hits) {
        if (!c->alive || c->generation != gen) continue;
        fn(*c);
        ++n;
    }
    return n;
}

}  // namespace Kiva::detail
