#pragma once
// SdlMixerAudioBackend: plays the named clips of the content folder through
// SDL_mixer. Clips are the .wav, .ogg and .mp3 files below
// content/Assets/ABAsset/Audio, named by file name without extension; each is
// loaded on its first play and kept.
//
// Sounds play once on a free channel. Music loops; a new music request
// replaces the music playing (or waiting for its delay). A clip that is
// missing or fails to load warns once by name and plays nothing.
//
// Open fails (with one line of reason) when no audio device opens; the host
// then installs the recording backend instead.
// Main thread only.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace Kiva {

class SdlMixerAudioBackend final : public AudioBackend {
public:
    static constexpr const char* kClipFolder = "Assets/ABAsset/Audio";

    // Null with `error` set when the device does not open.
    static std::unique_ptr<SdlMixerAudioBackend> Open(const std::filesystem::path& contentRoot, std::string& error);
    ~SdlMixerAudioBackend() override;

    void PlaySound(std::string_view name) override;
    void PlayMusic(std::string_view name, const MusicRequest& request) override;
    void StopMusic() override;
    void StopAll() override;
    void Update(double unscaledDelta) override;

    // Clip names found in the content folder.
    std::set<std::string, std::less<>> clipNames() const;

private:
    SdlMixerAudioBackend() = default;
    void Scan(const std::filesystem::path& root);
    Mix_Chunk* Chunk(std::string_view name);
    Mix_Music* Music(std::string_view name);
    void Missing(std::string_view name, const std::string& why);
    void StartMusic();

    std::map<std::string, std::filesystem::path, std::less<>> files_;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
    std::map<std::string, Mix_Music*, std::less<>> music_;
    std::set<std::string, std::less<>> warned_;
    std::string pendingMusic_;
    MusicRequest pendingRequest_;
    double pendingDelay_ = -1.0;  // seconds left; < 0: nothing pending
};

}  // namespace Kiva
