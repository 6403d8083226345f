// The audio front and the recording backend: the call log is the script.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/Audio.h"
#include "engine/platform/headless/RecordingAudioBackend.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;
using Tavo::Testing::LogCapture;

namespace {

// Installs a fresh recording backend for each test. Audio takes over ownership and recorder is
// only a borrowed pointer, so it must not be used once TearDown has reset Audio.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto b = std::make_unique<RecordingAudioBackend>();
        recorder = b.get();
        Audio::SetBackend(std::move(b));
    }
    void TearDown() override { Audio::Reset(); }
    RecordingAudioBackend* recorder = nullptr;
};

}  // namespace

TEST_F(AudioTest, RecordsEveryCallInOrderWithItsArguments) {
    Audio::PlayMusic("MainBGM");
    Audio::PlaySound("点击");
    // The three numbers are logged in the order they are given here. The call without a request
    // shows the defaults 1, 0, 0.
    Audio::PlayMusic("BattleBGM", MusicRequest{0.5f, 1.5f, 12.0f});
    Audio::PlaySound("划线-3");
    Audio::StopMusic();
    Audio::StopAll();
    const std::vector<std::string> expected = {
        "PlayMusic(MainBGM, 1, 0, 0)", "PlaySound(点击)", "PlayMusic(BattleBGM, 0.5, 1.5, 12)", "PlaySound(划线-3)", "StopMusic()", "StopAll()",
    };
    EXPECT_EQ(recorder->lines(), expected);
}

TEST_F(AudioTest, UnknownClipWarnsOnceByNameAndIsMarked) {
    recorder->SetKnownClips({"点击", "MainBGM"});
    LogCapture log;
    Audio::PlaySound("点击");
    Audio::PlaySound("nope");
    Audio::PlaySound("nope");
    Audio::PlayMusic("NoMusic");
    // Unknown clips are recorded too, only marked as such.
    ASSERT_EQ(recorder->calls().size(), 4u);
    EXPECT_TRUE(recorder->calls()[0].known);
    EXPECT_FALSE(recorder->calls()[1].known);
    EXPECT_FALSE(recorder->calls()[3].known);
    // Three requests name unknown clips, but "nope" comes twice and warns once, which leaves two
    // warnings.
    EXPECT_EQ(log.Count(LogType::Warning), 2u) << log.Dump();
    EXPECT_TRUE(log.Contains("'nope'"));
    EXPECT_TRUE(log.Contains("'NoMusic'"));
}

TEST(AudioFront, WithoutBackendRequestsAreDropped) {
    // Removes a backend that an earlier test could have left, so the calls below really run
    // without one.
    Audio::Reset();
    Audio::PlaySound("x");
    Audio::StopAll();
    EXPECT_EQ(Audio::backend(), nullptr);
}
