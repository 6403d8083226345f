/*
 * Turns clip names into SDL_mixer playback. Open brings up SDL's audio, then the device, then
 * indexes the clip files by name; Chunk and Music load from that index on demand and cache the
 * result, failures included. PlaySound plays at once, while PlayMusic fills a pending slot (name,
 * request, countdown) that StartMusic consumes, either straight away or from Update when the delay
 * has run out.
 */
#include "engine/platform/sdl/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/core/Log.h"

namespace Kiva {

namespace {
constexpr int kFrequency = 44100;  // Hz
constexpr int kChannels = 2;
constexpr int kChunkSize = 1024;   // samples per mixing buffer
constexpr int kMixChannels = 16;   // sounds playing at once
}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open(const std::filesystem::path& contentRoot, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio (") + SDL_GetError() + ")";
        return nullptr;
    }
    // No object exists yet whose destructor would release the subsystem, so a failure here has to
    // do it.
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kChannels, kChunkSize) != 0) {
        error = std::string("no audio device (") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kMixChannels);
    std::unique_ptr<SdlMixerAudioBackend> b(new SdlMixerAudioBackend());
    b->Scan(contentRoot / kClipFolder);
    return b;
}

// Playback stops before the clips are freed, and the clips are freed before the mixer closes. Null
// entries are remembered load failures.
SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [n, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    for (auto& [n, m] : music_)
        if (m) Mix_FreeMusic(m);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A missing folder sets ec, so the loop is skipped and only the warning is left.
void SdlMixerAudioBackend::Scan(const std::filesystem::path& root) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (!it->is_regular_file(ec) || (ext != ".wav" && ext != ".ogg" && ext != ".mp3")) continue;
        // emplace keeps the first path for a name: with a/hit.wav and b/hit.ogg, whichever the
        // directory walk meets first is "hit".
        files_.emplace(it->path().stem().string(), it->path());
    }
    if (files_.empty()) Log::Warning("Audio: no clips in " + root.string());
}

std::set<std::string, std::less<>> SdlMixerAudioBackend::clipNames() const {
    std::set<std::string, std::less<>> out;
    for (const auto& [n, p] : files_) out.insert(n);
    return out;
}

void SdlMixerAudioBackend::Missing(std::string_view name, const std::string& why) {
    if (warned_.insert(std::string(name)).second) Log::Warning("Audio: clip '" + std::string(name) + "' " + why);
}

// A failed load is cached as null, so the file is not read again on each play.
Mix_Chunk* SdlMixerAudioBackend::Chunk(std::string_view name) {
    if (auto it = chunks_.find(name); it != chunks_.end()) return it->second;
    auto file = files_.find(name);
    if (file == files_.end()) {
        Missing(name, "is not in the content");
        return nullptr;
    }
    Mix_Chunk* c = Mix_LoadWAV(file->second.string().c_str());
    if (!c) Missing(name, std::string("failed to load: ") + Mix_GetError());
    chunks_.emplace(std::string(name), c);
    return c;
}

Mix_Music* SdlMixerAudioBackend::Music(std::string_view name) {
    if (auto it = music_.find(name); it != music_.end()) return it->second;
    auto file = files_.find(name);
    if (file == files_.end()) {
        Missing(name, "is not in the content");
        return nullptr;
    }
    Mix_Music* m = Mix_LoadMUS(file->second.string().c_str());
    if (!m) Missing(name, std::string("failed to load: ") + Mix_GetError());
    music_.emplace(std::string(name), m);
    return m;
}

void SdlMixerAudioBackend::PlaySound(std::string_view name) {
    // -1 takes the first free channel; with all 16 busy the sound is dropped.
    if (Mix_Chunk* c = Chunk(name)) Mix_PlayChannel(-1, c, 0);
}

void SdlMixerAudioBackend::PlayMusic(std::string_view name, const MusicRequest& request) {
    Mix_HaltMusic();
    pendingDelay_ = -1.0;
    // Loading now keeps the file access out of the moment the delay ends. An unknown name still
    // silences the old music.
    if (!Music(name)) return;
    pendingMusic_ = std::string(name);
    pendingRequest_ = request;
    pendingDelay_ = std::max(0.0f, request.delay);
    if (pendingDelay_ <= 0.0) StartMusic();
}

void SdlMixerAudioBackend::StartMusic() {
    // Cleared first, so the next Update does not start the music again.
    pendingDelay_ = -1.0;
    Mix_Music* m = Music(pendingMusic_);
    if (!m) return;
    Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(pendingRequest_.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (Mix_PlayMusic(m, -1) != 0) {
        Missing(pendingMusic_, std::string("does not play: ") + Mix_GetError());
        return;
    }
    if (pendingRequest_.startPosition > 0.0f) Mix_SetMusicPosition(pendingRequest_.startPosition);
}

void SdlMixerAudioBackend::StopMusic() {
    pendingDelay_ = -1.0;
    Mix_HaltMusic();
}

void SdlMixerAudioBackend::StopAll() {
    Mix_HaltChannel(-1);
    StopMusic();
}

// A delay of 0.5 with steps of 0.2 goes 0.3, 0.1, -0.1 and starts on the third call.
void SdlMixerAudioBackend::Update(double unscaledDelta) {
    if (pendingDelay_ < 0.0) return;
    pendingDelay_ -= unscaledDelta;
    if (pendingDelay_ <= 0.0) StartMusic();
}

}  // namespace Kiva
