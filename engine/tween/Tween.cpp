// Tween and Sequence handles: settings, control and queries.
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "internal/TweenCore.h"

namespace Kiva {

using detail::Guard;
using detail::TweenCore;
using detail::TweenManager;

// The generation is copied once, when the handle is made. A null core gives generation 0 and a
// handle that Live() never resolves.
Tween::Tween(TweenCore* core) : core_(core), generation_(core ? core->generation : 0) {}

// A handle counts as live only while the core is alive and still carries the generation it was
// made with: a handle of generation 4 goes dead once the same storage holds generation 5. The
// check reads through core_ even for a dead tween, so core storage must outlive the handles that
// point at it.
TweenCore* Tween::Live() const {
    return (core_ && core_->alive && core_->generation == generation_) ? core_ : nullptr;
}

namespace {

// Control calls act on top-level tweens; a tween inside a sequence moves with it.
TweenCore* TopLevel(TweenCore* c, const char* call) {
    // A dead handle passes through without a message, so control calls on a finished tween are
    // quiet; only a tween owned by a sequence earns the warning.
    if (!c) return nullptr;
    if (c->parent) {
        Log::Warning(std::string("Tween::") + call + ": the tween belongs to a sequence; control the sequence");
        return nullptr;
    }
    return c;
}

}  // namespace

Tween& Tween::SetEase(Ease ease) {
    if (TweenCore* c = Live()) c->ease = ease;
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (TweenCore* c = Live()) {
        c->ease = ease;
        // One argument fills both fields because EaseOf passes the overshoot to every built-in
        // ease but the amplitude only to the elastic ones.
        c->overshoot = overshootOrAmplitude;
        c->amplitude = overshootOrAmplitude;
        c->period = period;
    }
    return *this;
}

Tween& Tween::SetEase(EaseFunction custom) {
    if (TweenCore* c = Live()) {
        // The test must come before the move on the next line, which leaves `custom` in an
        // unspecified state. An empty function falls back to Linear.
        c->ease = custom ? Ease::Custom : Ease::Linear;
        c->customEase = std::move(custom);
    }
    return *this;
}

Tween& Tween::SetEase(const EaseCurve& curve) {
    // The lambda keeps its own copy of the curve, so the caller's curve may go out of scope.
    // Wrapping it in EaseFunction selects the overload above.
    return SetEase(EaseFunction([curve](float t) { return curve.Evaluate(t); }));
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (TweenCore* c = Live()) {
        if (c->started) Log::Warning("Tween::SetLoops on a running tween takes effect from its next step");
        // Any negative count becomes -1 and zero becomes 1, so later code can test `loops < 0` for
        // endless and otherwise rely on at least one loop.
        c->loops = count < 0 ? -1 : std::max(count, 1);
        c->loopType = type;
        if (c->parent && c->loops < 0) {
            Log::Warning("Tween::SetLoops: a tween inside a sequence cannot loop for ever; it plays once");
            c->loops = 1;
        }
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Only a top-level tween keeps a delay of its own: Place folds a child's delay into its start
    // time and zeroes the field.
    if (TweenCore* c = TopLevel(Live(), "SetDelay")) c->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (TweenCore* c = Live()) c->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetId(std::string_view id) {
    if (TweenCore* c = Live()) {
        // idKind says which of the three id fields counts. The last SetId wins; a value set
        // earlier through another overload stays in its field but is no longer the one named.
        c->idKind = detail::IdKind::Text;
        c->idText = std::string(id);
    }
    return *this;
}

Tween& Tween::SetId(int64_t id) {
    if (TweenCore* c = Live()) {
        c->idKind = detail::IdKind::Number;
        c->idNumber = id;
    }
    return *this;
}

Tween& Tween::SetId(const void* id) {
    if (TweenCore* c = Live()) {
        c->idKind = detail::IdKind::Pointer;
        c->idPointer = id;
    }
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    if (TweenCore* c = Live()) {
        // A tween whose kind works on targetPtr must keep `target` naming that same object;
        // otherwise the two fields could refer to different objects.
        if (c->kind && c->targetPtr) {
            Log::Warning("Tween::SetTarget: this kind of tween keeps the object it acts on");
        } else {
            c->target = target;
        }
    }
    return *this;
}

Tween& Tween::SetAutoKill(bool on) {
    if (TweenCore* c = Live()) c->autoKill = on;
    return *this;
}

Tween& Tween::SetRelative(bool on) {
    if (TweenCore* c = Live()) {
        if (c->valuesSet) Log::Warning("Tween::SetRelative after From or after the start has no effect");
        c->relative = on;
    }
    return *this;
}

Tween& Tween::From() {
    TweenCore* c = Live();
    if (!c) return *this;
    // Kinds with their own startup fill in the start value there, and a sequence has no single
    // value, so neither can have its ends swapped here.
    if (c->started || c->isSequence || !c->kind || !c->kind->read || c->kind->startup) {
        Log::Warning("Tween::From: only a value tween that has not started can run from its end value");
        return *this;
    }
    if (c->TargetLost()) return *this;
    const Vector4 current = c->kind->read(*c);
    // Runs before `to` is overwritten, since it needs the given end value. With a current value of
    // 10 and a relative 3, the tween runs from 13 to 10 and change is -3. SetRelative therefore
    // has to come before From.
    c->from = c->relative ? current + c->to : c->to;
    c->to = current;
    c->change = c->to - c->from;
    // Tells Startup to keep these values; without it the start would be read again from the target
    // and a relative offset added a second time.
    c->valuesSet = true;
    // Written at once, so the target already shows the start value while a delay is still running.
    c->kind->write(*c, c->from);
    return *this;
}

// Each slot holds one callback and a second call replaces the first. When a callback sets its own
// slot while running, the new function stays, because InvokeSlot puts the old one back only into
// an empty slot.
Tween& Tween::OnStart(TweenCallback fn) {
    if (TweenCore* c = Live()) c->onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(TweenCallback fn) {
    if (TweenCore* c = Live()) c->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(TweenCallback fn) {
    if (TweenCore* c = Live()) c->onStepComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(TweenCallback fn) {
    if (TweenCore* c = Live()) c->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(TweenCallback fn) {
    if (TweenCore* c = Live()) c->onKill = std::move(fn);
    return *this;
}
Tween& Tween::OnRewind(TweenCallback fn) {
    if (TweenCore* c = Live()) c->onRewind = std::move(fn);
    return *this;
}

void Tween::Play() {
    if (TweenCore* c = TopLevel(Live(), "Play")) c->playing = true;
}

void Tween::Pause() {
    if (TweenCore* c = TopLevel(Live(), "Pause")) c->playing = false;
}

void Tween::TogglePause() {
    if (TweenCore* c = TopLevel(Live(), "TogglePause")) c->playing = !c->playing;
}

namespace {

// Back to the start; returns whether anything moved (OnRewind is then due).
bool BackToStart(TweenCore& c, bool includeDelay) {
    ++c.stamp;
    // Has to be worked out before the fields below are cleared. A tween still waiting out its
    // first delay has not started, so it counts as not moved and OnRewind stays silent.
    const bool moved = c.started && (c.elapsed > 0.0f || c.complete || c.completedLoops > 0);
    // Goes back with callbacks off. A tween that never started has no start value to restore, so
    // it is left alone.
    if (c.started && !c.TargetLost()) detail::GotoElapsed(c, 0.0f, false);
    // The resets follow GotoElapsed because that call sets the same fields: a finite tween of zero
    // duration treats 0 as its end and would be left complete. `started` stays set, so a replay
    // keeps its first start values and does not run OnStart again.
    c.elapsed = 0.0f;
    c.completedLoops = 0;
    c.complete = false;
    c.startQueued = false;
    // -1 lies before the timeline, so the next move counts as forward even when it goes to 0, and
    // callbacks placed at 0 run again.
    c.seqPosition = -1.0f;
    // Skipping the delay means marking it as already waited in full.
    c.delayElapsed = includeDelay ? 0.0f : c.delay;
    return moved;
}

}  // namespace

void Tween::Restart(bool includeDelay) {
    TweenCore* c = TopLevel(Live(), "Restart");
    if (!c) return;
    const bool moved = BackToStart(*c, includeDelay);
    // Set before the callback, so that a Pause made inside OnRewind holds. Nothing touches the
    // core after the callback, which may have killed the tween.
    c->playing = true;
    if (moved) detail::InvokeSlot(*c, &TweenCore::onRewind);
}

void Tween::Rewind(bool includeDelay) {
    TweenCore* c = TopLevel(Live(), "Rewind");
    if (!c) return;
    const bool moved = BackToStart(*c, includeDelay);
    c->playing = false;
    if (moved) detail::InvokeSlot(*c, &TweenCore::onRewind);
}

void Tween::Complete() {
    TweenCore* c = TopLevel(Live(), "Complete");
    if (!c || c->TargetLost()) return;
    const Guard guard(*c);
    ++c->stamp;
    // Taken after the stamp is bumped, so this call's own bump does not count as a change; it is
    // there to catch what the callbacks below do.
    const Guard after(*c);
    // The start value has to be read even when jumping straight to the end, since Rewind and yoyo
    // loops go back to it.
    if (!c->started) detail::Startup(*c);
    if (after.Changed()) return;
    // An endless tween has no total to jump to, so the end of the current loop is used: with 2
    // loops of 0.5 s done, that is 3 * 0.5 = 1.5 s.
    const float end = c->loops < 0 ? static_cast<float>(c->completedLoops + 1) * c->duration : c->TotalDuration();
    detail::GotoElapsed(*c, end);
    if (after.Changed()) return;
    // An endless tween never becomes complete, so it survives this call. The kill is told not to
    // complete, because the end has been reached and OnComplete has had its turn.
    if (c->complete && c->autoKill) TweenManager::Get().Kill(*c, false, false);
    (void)guard;
}

void Tween::Kill(bool complete) {
    if (TweenCore* c = TopLevel(Live(), "Kill")) TweenManager::Get().Kill(*c, complete, false);
}

void Tween::Goto(float seconds, bool andPlay) {
    TweenCore* c = TopLevel(Live(), "Goto");
    if (!c || c->TargetLost()) return;
    ++c->stamp;
    const Guard guard(*c);
    if (!c->started) detail::Startup(*c);
    if (guard.Changed()) return;
    // `seconds` excludes the delay, so the delay counts as waited once the tween has been placed
    // in its own time.
    c->delayElapsed = c->delay;
    const float total = c->TotalDuration();
    // The total is negative for an endless tween, which leaves `seconds` without an upper limit;
    // negative seconds are raised to 0 in GotoElapsed.
    detail::GotoElapsed(*c, total >= 0.0f ? std::min(seconds, total) : seconds);
    if (guard.Changed()) return;
    // Comes last, and only if no callback changed the tween, so a Restart or Kill made in a
    // callback is not overruled.
    c->playing = andPlay;
}

bool Tween::IsActive() const { return Live() != nullptr; }
bool Tween::IsPlaying() const {
    const TweenCore* c = Live();
    return c && c->playing && !c->complete;
}
bool Tween::IsComplete() const {
    const TweenCore* c = Live();
    return c && c->complete;
}
bool Tween::IsSequence() const {
    const TweenCore* c = Live();
    return c && c->isSequence;
}
float Tween::Duration(bool includeLoops) const {
    const TweenCore* c = Live();
    if (!c) return 0.0f;
    return includeLoops ? c->TotalDuration() : c->duration;
}
float Tween::Elapsed(bool includeLoops) const {
    const TweenCore* c = Live();
    if (!c) return 0.0f;
    if (includeLoops || c->duration <= 0.0f) return c->elapsed;
    // At the end completedLoops equals loops, so it is capped at loops - 1 to report a full last
    // loop and not 0. For 3 loops of 2 s, the end gives 6 - 2 * 2 = 2, and 5 s gives 1.
    return c->elapsed - static_cast<float>(std::min(c->completedLoops, std::max(c->loops - 1, 0))) * c->duration;
}
int Tween::CompletedLoops() const {
    const TweenCore* c = Live();
    return c ? c->completedLoops : 0;
}
float Tween::Delay() const {
    const TweenCore* c = Live();
    return c ? c->delay : 0.0f;
}

// --- Sequence ---

namespace {

TweenCore* Placeable(TweenCore* seq, TweenCore* child, const char* call) {
    if (!seq || !child) return nullptr;
    // The items are sorted once, when the sequence starts, and SequenceGoto relies on that order
    // and on a fixed item count.
    if (seq->started) {
        Log::Error(std::string("Sequence::") + call + ": the sequence has started; it takes no more tweens");
        return nullptr;
    }
    if (child == seq || child->parent || child->started) {
        Log::Error(std::string("Sequence::") + call +
                   ": the tween is running or already placed; a tween can be placed once, before it starts");
        return nullptr;
    }
    return child;
}

void Place(TweenCore& seq, TweenCore& child, float at) {
    TweenManager::Get().Unlist(child);
    // From here SequenceGoto moves the child, and TopLevel refuses control calls on it because its
    // parent is set.
    child.parent = &seq;
    // Must be settled before TotalDuration is used below, which has no usable length for an
    // endless tween.
    if (child.loops < 0) {
        Log::Warning("Sequence: a tween that loops for ever plays one loop in a sequence");
        child.loops = 1;
    }
    // The child's delay becomes part of its place and is zeroed so it is not waited twice. Placed
    // at 2 with delay 0.5 and length 1, it starts at 2.5 and the sequence lasts at least 3.5.
    const float start = at + child.delay;
    child.delay = 0.0f;
    seq.items.push_back(detail::SequenceItem{&child, start, {}});
    // Stores the place before the delay was added, so a joined tween counts its own delay from the
    // same point.
    seq.lastPlaced = at;
    seq.duration = std::max(seq.duration, start + child.TotalDuration());
}

}  // namespace

Sequence& Sequence::Append(Tween tween) {
    TweenCore* seq = Live();
    // The current duration is the place, so intervals appended earlier leave their gap. `seq`
    // cannot be null here, since Placeable returns a child only for a live sequence.
    if (TweenCore* child = Placeable(seq, tween.Live(), "Append")) Place(*seq, *child, seq->duration);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    TweenCore* seq = Live();
    if (TweenCore* child = Placeable(seq, tween.Live(), "Join")) Place(*seq, *child, seq->lastPlaced);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
    TweenCore* seq = Live();
    if (TweenCore* child = Placeable(seq, tween.Live(), "Insert")) Place(*seq, *child, std::max(atSeconds, 0.0f));
    return *this;
}

Sequence& Sequence::Prepend(Tween tween) {
    TweenCore* seq = Live();
    TweenCore* child = Placeable(seq, tween.Live(), "Prepend");
    if (!child) return *this;
    // Measured before Place, which zeroes the delay and may change the loops. A child of length
    // 0.5 with delay 0.25 pushes everything back by 0.75.
    const float shift = child->delay + (child->loops < 0 ? child->duration : child->TotalDuration());
    for (auto& item : seq->items) item.start += shift;
    seq->duration += shift;
    // Place sets lastPlaced to 0; restoring the shifted value lets a later Join still line up with
    // the tween it would have joined before.
    const float keepLast = seq->lastPlaced + shift;
    Place(*seq, *child, 0.0f);
    seq->lastPlaced = keepLast;
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // An interval is only extra duration, with no item behind it; the next Append lands after it.
    // Negative seconds count as 0.
    if (TweenCore* seq = Live(); seq && !seq->started) seq->duration += std::max(seconds, 0.0f);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    TweenCore* seq = Live();
    if (!seq || seq->started) return *this;
    const float s = std::max(seconds, 0.0f);
    for (auto& item : seq->items) item.start += s;
    seq->duration += s;
    seq->lastPlaced += s;
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback fn) {
    TweenCore* seq = Live();
    if (!seq || seq->started) return *this;
    // A null tween marks a callback item. Neither duration nor lastPlaced changes, so a tween
    // appended next gets the same start time, and the stable sort keeps this callback ahead of it.
    seq->items.push_back(detail::SequenceItem{nullptr, seq->duration, std::move(fn)});
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, TweenCallback fn) {
    TweenCore* seq = Live();
    if (!seq || seq->started) return *this;
    const float at = std::max(atSeconds, 0.0f);
    seq->items.push_back(detail::SequenceItem{nullptr, at, std::move(fn)});
    // Stretches the timeline to reach the callback, since a sequence does not play past its
    // duration.
    seq->duration = std::max(seq->duration, at);
    return *this;
}

}  // namespace Kiva
