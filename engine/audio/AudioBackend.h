#pragma once
// AudioBackend: what the game's audio front asks of the platform. A sound is
// a short clip played once over whatever plays; music is one looping clip
// that replaces the music before it. Clips are named; how a name maps to a
// file is the backend's business.
//
// A name the backend does not know: one warning naming it, nothing plays.
// Main thread only.
#include <string_view>

namespace Kiva {

struct MusicRequest {
    float volume = 1.0f;         // 0..1
    float delay = 0.0f;          // seconds before the music starts
    float startPosition = 0.0f;  // seconds into the clip
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void PlaySound(std::string_view name) = 0;
    virtual void PlayMusic(std::string_view name, const MusicRequest& request) = 0;
    virtual void StopMusic() = 0;
    // Sounds and music.
    virtual void StopAll() = 0;
    // Called once per frame by the audio service (delayed music starts).
    virtual void Update(double /*unscaledDelta*/) {}
};

}  // namespace Kiva
