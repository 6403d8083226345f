#pragma once
// RecordingAudioBackend: the headless audio backend. It plays nothing and
// keeps every call, in order, with its arguments, so tests can compare the
// log against a scripted sequence; it is also the fallback when no audio
// device opens.
//
// With a clip list (SetKnownClips) it behaves like a real backend about
// names: a request for a clip outside the list is still recorded, marked
// `known = false`, and warns once per name.
// Main thread only.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace Kiva {

enum class AudioCallKind { PlaySound, PlayMusic, StopMusic, StopAll };

struct AudioCall {
    AudioCallKind kind = AudioCallKind::PlaySound;
    std::string name;     // empty for the stops
    MusicRequest music;   // PlayMusic only
    bool known = true;

    // "PlaySound(点击)", "PlayMusic(MainBGM, 1, 0, 0)", "StopMusic()", "StopAll()".
    std::string ToString() const;
};

class RecordingAudioBackend final : public AudioBackend {
public:
    void PlaySound(std::string_view name) override;
    void PlayMusic(std::string_view name, const MusicRequest& request) override;
    void StopMusic() override;
    void StopAll() override;

    const std::vector<AudioCall>& calls() const { return calls_; }
    // The calls as ToString lines.
    std::vector<std::string> lines() const;
    void Clear() { calls_.clear(); }

    void SetKnownClips(std::set<std::string, std::less<>> names);

private:
    bool Known(std::string_view name);

    std::vector<AudioCall> calls_;
    bool checkNames_ = false;
    std::set<std::string, std::less<>> known_;
    std::set<std::string, std::less<>> warned_;
};

}  // namespace Kiva
