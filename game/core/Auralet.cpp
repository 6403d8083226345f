/*
 * Turns play requests into engine calls, filtered by two switches that are static and so shared by
 * whichever instance is current. Awake settles which instance stays and then loads the saved
 * switches. The toggles change a switch first and save afterwards, so the stored text holds the
 * new state.
 */
#include "game/core/Auralet.h"

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/io/TypedPrefs.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameDefInfo.h"

namespace Tavo::Game {

void Auralet::ResetStatics() {
    instance_ = nullptr;
    _isMusicEnabled = true;
    _isSoundEnabled = true;
    CurPlayingMusicName.clear();
}

void Auralet::Awake() {
    // A duplicate returns before LoadSwitches, so it cannot overwrite switches the living instance
    // has already changed.
    if (instance_ && instance_.Get() != this) {
        Kiva::Object::Destroy(GetSceneObject());
        return;
    }
    instance_ = this;
    Kiva::KeepAcrossSceneLoads(GetSceneObject());
    LoadSwitches();
}

void Auralet::SetMusicEnabled(bool value) {
    // Only a real change from on to off stops the music; repeating the same value has no effect.
    if (value == _isMusicEnabled) return;
    _isMusicEnabled = value;
    if (!value) Kiva::Audio::StopMusic();
}

void Auralet::LoadSwitches() {
    const std::string text = Kiva::TypedPrefs::GetString(GameDefInfo::AudioSaveKey, DEFAULT_AUDIO_DATA);
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {  // every "|", keeping empty parts
        const auto bar = text.find(DATA_SEPARATOR, start);
        // "1||0" splits into "1", an empty part and "0", so sound is off there: the second part is
        // empty, and the "0" is ignored.
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    if (parts.size() < 2) {
        Reset();
        return;
    }
    // Goes through the setter so that loading an off switch also stops music.
    SetMusicEnabled(parts[0] == ENABLED_VALUE);
    _isSoundEnabled = parts[1] == ENABLED_VALUE;
}

void Auralet::SaveSwitches() {
    std::string text(_isMusicEnabled ? ENABLED_VALUE : DISABLED_VALUE);
    text += DATA_SEPARATOR;
    text += _isSoundEnabled ? ENABLED_VALUE : DISABLED_VALUE;
    Kiva::TypedPrefs::SetString(GameDefInfo::AudioSaveKey, text);
}

void Auralet::Reset() {
    SetMusicEnabled(true);
    _isSoundEnabled = true;
    SaveSwitches();
}

void Auralet::PlaySound(const std::string& soundName) {
    if (_isSoundEnabled) Kiva::Audio::PlaySound(soundName);
}

void Auralet::PlayMusic(const std::string& musicName) {
    // Recorded even while music is off, so the name tells the last request, not necessarily what
    // is heard.
    CurPlayingMusicName = musicName;
    if (_isMusicEnabled) Kiva::Audio::PlayMusic(musicName, Kiva::MusicRequest{1.0f, 0.0f, 0.0f});
}

void Auralet::StopAllAudio() { Kiva::Audio::StopAll(); }

void Auralet::ToggleMusic() {
    SetMusicEnabled(!_isMusicEnabled);
    SaveSwitches();
}

void Auralet::ToggleSound() {
    _isSoundEnabled = !_isSoundEnabled;
    if (!_isSoundEnabled) Kiva::Audio::StopAll();
    SaveSwitches();
}

}  // namespace Tavo::Game
