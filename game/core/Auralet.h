#pragma once
// Auralet: the game's one audio front. It owns the music and sound switches,
// keeps them under "DRAQAudio" ("1"/"0" for music, "|", then sound; default
// "1|1"), and forwards play and stop requests to the engine's audio,
// suppressing what a switch has turned off. Scene data places one instance;
// it wakes before the first play request and keeps itself across scene loads.
// A second instance that wakes later removes its own object.
//
// Loading at wake-up: fewer than two "|" parts reset both switches on and
// write "1|1" back; otherwise a part counts as on only when it is exactly "1"
// (parts after the second are ignored) and nothing is written. Each toggle
// saves at once. Main thread only.
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/scene/ScriptBehaviour.h"

namespace Tavo::Game {

class Auralet : public Kiva::ScriptBehaviour {
public:
    static constexpr std::string_view ENABLED_VALUE = "1";
    static constexpr std::string_view DISABLED_VALUE = "0";
    static constexpr std::string_view DEFAULT_AUDIO_DATA = "1|1";
    static constexpr char DATA_SEPARATOR = '|';

    static Auralet* Instance() { return instance_.Get(); }
    static bool IsMusicEnabled() { return _isMusicEnabled; }
    static bool IsSoundEnabled() { return _isSoundEnabled; }
    static inline std::string CurPlayingMusicName;

    void PlaySound(const std::string& soundName);
    void PlayMusic(const std::string& musicName);
    void StopAllAudio();
    void ToggleMusic();
    void ToggleSound();

    void Awake() override;

    // The switches as before any instance woke (tests; a new run in one process).
    static void ResetStatics();

private:
    static void SetMusicEnabled(bool value);
    void LoadSwitches();
    void SaveSwitches();
    void Reset();

    static inline Kiva::Ref<Auralet> instance_;
    static inline bool _isMusicEnabled = true;
    static inline bool _isSoundEnabled = true;
};

}  // namespace Tavo::Game
