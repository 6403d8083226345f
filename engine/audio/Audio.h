#pragma once
// Audio: the engine's one audio front. It forwards every request to the
// installed backend (the SDL mixer in a windowed run, the recording backend
// headless and in tests). With no backend installed requests are dropped.
//
// Ownership: SetBackend takes the backend; the previous one is destroyed.
// The backend survives Engine::Shutdown (it is a platform choice of the
// host, not scene state); Audio::Reset drops it.
// Main thread only.
#include <memory>
#include <string_view>

#include "engine/audio/AudioBackend.h"

namespace Kiva {

class Audio {
public:
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend* backend();
    // Destroys the backend (end of run, tests).
    static void Reset();

    static void PlaySound(std::string_view name);
    static void PlayMusic(std::string_view name, const MusicRequest& request = {});
    static void StopMusic();
    static void StopAll();
    // Lets the backend run its timers (delayed music); the host calls it
    // once per frame with real seconds.
    static void Update(double unscaledDelta);
};

}  // namespace Kiva
