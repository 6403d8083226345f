// The SDL_mixer backend on SDL's silent "dummy" device: clips by name,
// missing clips, delayed music; and the refusal when no device opens.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/sdl/SdlMixerAudioBackend.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;
using Tavo::Testing::LogCapture;

namespace {

const std::filesystem::path kContent = std::filesystem::path(TAVO_SOURCE_DIR) / "content";

// Selects SDL's audio driver for one scope. It has to be declared before the backend is opened, as
// SDL reads the variable when audio starts; being declared first, it is also destroyed last.
struct AudioDriver {
    explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

}  // namespace

TEST(SdlMixerAudio, PlaysContentClipsAndWarnsOnceForAMissingOne) {
    AudioDriver driver("dummy");
    std::string error;
    auto audio = SdlMixerAudioBackend::Open(kContent, error);
    ASSERT_NE(audio, nullptr) << error;
    EXPECT_TRUE(audio->clipNames().count("点击"));
    EXPECT_TRUE(audio->clipNames().count("MainBGM"));
    LogCapture log;
    audio->PlaySound("点击");
    audio->PlayMusic("MainBGM", MusicRequest{0.5f, 0.0f, 1.0f});
    audio->PlaySound("no such clip");
    audio->PlaySound("no such clip");
    audio->PlayMusic("no such music", {});
    // The repeated missing sound gives one warning and the missing music the other, so three
    // failed requests make two.
    EXPECT_EQ(log.Count(LogType::Warning), 2u) << log.Dump();
    EXPECT_EQ(log.Count(LogType::Error), 0u) << log.Dump();
    audio->StopAll();
}

TEST(SdlMixerAudio, DelayedMusicStartsAfterItsDelayAndStopCancelsIt) {
    AudioDriver driver("dummy");
    std::string error;
    auto audio = SdlMixerAudioBackend::Open(kContent, error);
    ASSERT_NE(audio, nullptr) << error;
    audio->PlayMusic("BattleBGM", MusicRequest{1.0f, 0.5f, 0.0f});
    // The delay is 0.5 seconds: 0.25 is too early, and the next step brings the total to 0.55.
    audio->Update(0.25);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    audio->Update(0.3);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    audio->StopMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    audio->PlayMusic("BattleBGM", MusicRequest{1.0f, 0.5f, 0.0f});
    // Stops while the music is still waiting. The one-second update that follows would start it if
    // the request had survived.
    audio->StopAll();
    audio->Update(1.0);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST(SdlMixerAudio, NoDeviceIsOneLineOfReason) {
    AudioDriver driver("no-such-driver");
    std::string error;
    // Failure is reported by a null result with the reason in `error`, not by an exception.
    EXPECT_EQ(SdlMixerAudioBackend::Open(kContent, error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
}
