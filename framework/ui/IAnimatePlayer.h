#pragma once
// IAnimatePlayer: what a view needs of an animation player — play a clip by
// name, ask whether it plays, list the clip names, and hear when a started
// clip has ended. By convention index 0 names a view's open animation and
// index 1 its close animation when it has both.
//
// Implemented by scene components (AnimationAgent); a view finds its player
// on itself or its direct children and becomes its mandator. Main thread only.
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Object.h"

namespace Zu::Vantor {

// The player and the clip name.
class KivaEvent_KivaObject_String : public Kiva::Event<Kiva::Object*, const std::string&> {};

class IAnimatePlayer {
public:
    virtual ~IAnimatePlayer() = default;

    virtual KivaEvent_KivaObject_String& onPlayComplete() = 0;
    // The owner on whose behalf the player plays (a view).
    virtual Kiva::Object* mandator() const = 0;
    virtual void SetMandator(Kiva::Object* value) = 0;
    virtual bool isPlaying() = 0;
    virtual bool IsPlaying(const std::string& key) = 0;
    virtual bool CanPlay(const std::string& key) = 0;
    virtual bool Play(const std::string& key) = 0;
    // Empty when there is no name at `index`.
    virtual std::string GetAnimateNameAt(int index) = 0;
    virtual std::vector<std::string>& GetAllAnimateNames(std::vector<std::string>& list) = 0;

protected:
    IAnimatePlayer() = default;
    IAnimatePlayer(const IAnimatePlayer&) = default;
    IAnimatePlayer& operator=(const IAnimatePlayer&) = default;
};

}  // namespace Zu::Vantor
