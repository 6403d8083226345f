#pragma once
// AnimationAgent: the view animation player over the engine's clip animation
// component. It reports each clip it started through Play once that clip has
// stopped playing (onPlayComplete, the frame after), which is how the window
// manager learns that a close animation ended; and on frames when it tracks
// none of its own clips while the game's time scale is 0 it steps the
// playing clips itself on real time, so automatic UI animations run during
// a pause.
//
// Placed on view templates in content; no code creates it. Ownership: the
// engine owns it and the animation. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/ScriptBehaviour.h"
#include "framework/ui/IAnimatePlayer.h"
#include "framework/ui/UIToolkitFwd.h"

namespace Zu::Vantor {

class AnimationAgent : public Kiva::ScriptBehaviour, public IAnimatePlayer {
public:
    static void RegisterComponent();

    // m_Animation when set and alive, else the first animation on this
    // object or its children (then stored); null when there is none.
    Kiva::Animation* kivaAnimation();
    void SetAnimation(Kiva::Animation* animation);

    KivaEvent_KivaObject_String& onPlayComplete() override;
    Kiva::Object* mandator() const override { return _mandator.Get(); }
    void SetMandator(Kiva::Object* value) override { _mandator = value; }
    bool isPlaying() override;
    bool IsPlaying(const std::string& clip) override;
    bool CanPlay(const std::string& clip) override;
    bool Play(const std::string& clip) override;
    std::string GetAnimateNameAt(int index) override;
    std::vector<std::string>& GetAllAnimateNames(std::vector<std::string>& list) override;

    // Clips started and not yet reported (for inspection).
    int playingClipCount() const { return _playingClips ? static_cast<int>(_playingClips->size()) : 0; }

    // Clip names by index (content-set); refilled from the animation when an
    // index outside it is asked for.
    std::vector<std::string> m_ClipNames;

public:
    // Engine hooks.
    void Update() override;
    void OnDestroy() override;

protected:

private:
    void Init();

    Kiva::Ref<Kiva::Component> m_Animation;
    std::unique_ptr<KivaEvent_KivaObject_String> m_OnPlayComplete;
    Kiva::Ref<Kiva::Object> _mandator;
    std::unique_ptr<std::vector<std::string>> _playingClips;
    int _initPhase = 0;
};

}  // namespace Zu::Vantor
