/*
 * Plays named clips on an animation component and reports each recorded clip once it no longer
 * plays. Play records the clip in a list that Init creates on first use; Update goes through that
 * list, removes stopped clips and raises the completion event for them. Both reach the animation
 * through kivaAnimation, which looks it up when none is stored and keeps the result.
 */
#include "framework/ui/AnimationAgent.h"

#include "engine/os/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "internal/UIToolkit.h"

namespace Zu::Vantor {

namespace Tk = Quib::Toolkit;

void AnimationAgent::RegisterComponent() {
    Kiva::ComponentRegistry::Register<AnimationAgent>("AnimationAgent").Field("m_ClipNames", &AnimationAgent::m_ClipNames);
}

Kiva::Animation* AnimationAgent::kivaAnimation() {
    Kiva::Animation* a = Tk::AsAnimation(m_Animation.Get());
    if (!a) {
        a = Tk::AnimationIn(GetSceneObject());
        m_Animation = Tk::AsComponent(a);
    }
    // A stored animation may have been destroyed since it was found, so it is tested on each call.
    return Tk::AnimationAlive(a) ? a : nullptr;
}

void AnimationAgent::SetAnimation(Kiva::Animation* animation) { m_Animation = Tk::AsComponent(animation); }

KivaEvent_KivaObject_String& AnimationAgent::onPlayComplete() {
    // Created on first access; until then Update has no event to raise.
    if (!m_OnPlayComplete) m_OnPlayComplete = std::make_unique<KivaEvent_KivaObject_String>();
    return *m_OnPlayComplete;
}

bool AnimationAgent::isPlaying() { return Tk::IsPlaying(kivaAnimation()); }
bool AnimationAgent::IsPlaying(const std::string& clip) { return Tk::IsPlaying(kivaAnimation(), clip); }
bool AnimationAgent::CanPlay(const std::string& clip) { return Tk::HasClip(kivaAnimation(), clip); }

// Records the clip even when the animation cannot play it: it is then
// reported on the next frame, as one that has stopped.
bool AnimationAgent::Play(const std::string& clip) {
    if (clip.empty()) return false;
    if (_initPhase == 0) Init();
    Kiva::Animation* a = kivaAnimation();
    if (!a) return false;
    // One entry per call: a clip started twice is recorded twice, and each entry is reported
    // separately.
    _playingClips->push_back(clip);
    return Tk::Play(a, clip);
}

std::string AnimationAgent::GetAnimateNameAt(int index) {
    // Stored names are used while the index fits; otherwise they are read again once. The clear is
    // needed because GetAllAnimateNames appends.
    if (index < 0 || index >= static_cast<int>(m_ClipNames.size())) {
        m_ClipNames.clear();
        GetAllAnimateNames(m_ClipNames);
    }
    if (index < 0 || index >= static_cast<int>(m_ClipNames.size())) return {};
    return m_ClipNames[static_cast<std::size_t>(index)];
}

std::vector<std::string>& AnimationAgent::GetAllAnimateNames(std::vector<std::string>& list) {
    Kiva::Animation* a = kivaAnimation();
    if (!a) return list;
    std::vector<std::string> names;
    Tk::ClipNames(a, names);
    if (names.empty()) return list;
    list.reserve(list.size() + names.size());
    for (auto& n : names) list.push_back(std::move(n));
    return list;
}

void AnimationAgent::Init() {
    if (_initPhase != 0) return;
    _initPhase = 1;
    _playingClips = std::make_unique<std::vector<std::string>>();
}

// Reports the clips it started once they stopped; otherwise, while the game
// is paused (time scale 0), steps the animation's playing clips on real time.
void AnimationAgent::Update() {
    Kiva::Animation* a = kivaAnimation();
    if (!a) return;
    if (_playingClips && !_playingClips->empty()) {
        Kiva::Ref<AnimationAgent> self = this;
        // Runs backwards so that an erase does not shift entries still to be checked. With A and B
        // both stopped, B is reported before A.
        for (auto i = _playingClips->size(); i-- > 0;) {
            // A listener may destroy this agent or shorten the list, so both are tested before
            // each access.
            if (!self.IsAlive() || !_playingClips || i >= _playingClips->size()) return;
            const std::string clip = (*_playingClips)[i];
            if (Tk::IsPlaying(a, clip)) continue;
            // Erased before the event is raised, so a listener that plays the same clip again adds
            // an entry that stays.
            _playingClips->erase(_playingClips->begin() + static_cast<std::ptrdiff_t>(i));
            if (m_OnPlayComplete) m_OnPlayComplete->Invoke(this, clip);
        }
        return;
    }
    if (Tk::IsPlaying(a) && Kiva::Time::scale() == 0.0f) Tk::StepOnRealTime(a, Kiva::Time::unscaledDelta());
}

void AnimationAgent::OnDestroy() {
    _mandator = nullptr;
    // Back to 0, so that a later Play runs Init again.
    _initPhase = 0;
    if (_playingClips) _playingClips->clear();
    if (m_OnPlayComplete) m_OnPlayComplete->Clear();
}

}  // namespace Zu::Vantor
