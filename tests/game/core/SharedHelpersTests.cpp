/*
 * Exercises the small helpers of the game core against fakes instead of real devices. Audio
 * requests pass through the saved music and sound switches into a recording backend, and
 * statistics calls pass through a fake Java bridge into a list of text lines, so the tests compare
 * plain strings in call order. The switches, the installed backend, the platform name and the
 * bridge are process-wide state, which is why the fixtures set them before a component is added
 * and put them back in TearDown. The remaining tests are tables of inputs and exact results for
 * colour, number and type conversion and for camera fitting.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/TypedPrefs.h"
#include "engine/os/Application.h"
#include "engine/os/Screen.h"
#include "engine/platform/headless/RecordingAudioBackend.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Auralet.h"
#include "game/core/CameraAdapters.h"
#include "game/core/GameDefInfo.h"
#include "game/core/TamberlinkSDK.h"
#include "game/core/UIUtils.h"
#include "game/core/widgets/UIButton.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"
#include "tests/common/TempDir.h"

using namespace Tavo::Game;
using Tavo::Testing::LogCapture;

namespace {

class AuraletTest : public Tavo::Testing::EngineFixture {
protected:
    // The base fixture starts first and the statics are reset last, so an Auralet woken by a test
    // reads its switches from this test's own store and talks to the recording backend.
    void SetUp() override {
        EngineFixture::SetUp();
        Kiva::KeyValueStore::Open(store_.Path() / "prefs.db");
        auto backend = std::make_unique<Kiva::RecordingAudioBackend>();
        // The raw pointer has to be taken before the move, because the unique_ptr is empty
        // afterwards. The audio layer owns the backend and audio_ only observes it.
        audio_ = backend.get();
        Kiva::Audio::SetBackend(std::move(backend));
        Auralet::ResetStatics();
    }
    void TearDown() override {
        Auralet::ResetStatics();
        Kiva::Audio::Reset();
        EngineFixture::TearDown();
    }
    Auralet& Wake() { return *Kiva::SceneObject::Create("Audio")->AddComponent<Auralet>(); }
    std::vector<std::string> Calls() const { return audio_->lines(); }
    // The default text sets a missing key apart from a key saved as empty text, and the load test
    // needs both cases.
    static std::string Saved() { return Kiva::TypedPrefs::GetString(GameDefInfo::AudioSaveKey, "<none>"); }

    Kiva::RecordingAudioBackend* audio_ = nullptr;
    // A fixture's members are destroyed after TearDown, so the directory still exists while the
    // engine shuts down.
    Tavo::Testing::TempDir store_{"audio-store"};
};

}  // namespace

TEST_F(AuraletTest, SwitchesLoadFromTheSavedTextAsGiven) {
    struct Case {
        const char* saved;  // null: nothing saved
        bool music, sound;
        const char* after;  // the saved text after waking
    };
    const Case cases[] = {
        {nullptr, true, true, "<none>"},  // first run: nothing written
        {"0|1", false, true, "0|1"},
        {"1|0|1", true, false, "1|0|1"},  // the third part is ignored
        {"x|1", false, true, "x|1"},      // not exactly "1" is off
        {"1", true, true, "1|1"},         // fewer than two parts: reset and written back
        {"", true, true, "1|1"},
    };
    // Each round clears the statics and the key so that the previous case can't leak in. It also
    // destroys its instance at the end, because a second live Auralet would remove itself, as the
    // next test checks.
    for (const auto& c : cases) {
        Auralet::ResetStatics();
        Kiva::TypedPrefs::DeleteKey(GameDefInfo::AudioSaveKey);
        if (c.saved) Kiva::TypedPrefs::SetString(GameDefInfo::AudioSaveKey, c.saved);
        Auralet& a = Wake();
        EXPECT_EQ(Auralet::IsMusicEnabled(), c.music) << (c.saved ? c.saved : "none");
        EXPECT_EQ(Auralet::IsSoundEnabled(), c.sound) << (c.saved ? c.saved : "none");
        EXPECT_EQ(Saved(), c.after) << (c.saved ? c.saved : "none");
        Kiva::Object::DestroyNow(a.GetSceneObject());
    }
}

// Music starts off and sound on. The first PlayMusic therefore only stores the name, and the
// request reaches the backend after the toggle has saved "1|1". Of the two StopAll lines, the
// first comes from switching sound off and the second from StopAllAudio. The second click in
// between leaves no line.
TEST_F(AuraletTest, RequestsReachTheBackendOnlyWhenSwitchedOn) {
    Kiva::TypedPrefs::SetString(GameDefInfo::AudioSaveKey, "0|1");
    Auralet& a = Wake();
    // Drops whatever waking sent to the backend, so the expected list starts with the first
    // request below.
    audio_->Clear();
    a.PlayMusic("MainBGM");
    EXPECT_EQ(Auralet::CurPlayingMusicName, "MainBGM");
    a.ToggleMusic();
    EXPECT_EQ(Saved(), "1|1");
    // The name was remembered while music was off, so it can be replayed from the static once the
    // switch is on.
    a.PlayMusic(Auralet::CurPlayingMusicName);
    a.PlaySound("点击");
    a.ToggleSound();  // off: stops everything, music included
    a.PlaySound("点击");
    a.StopAllAudio();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"PlayMusic(MainBGM, 1, 0, 0)", "PlaySound(点击)", "StopAll()", "StopAll()"}));
    EXPECT_EQ(Saved(), "1|0");
    EXPECT_TRUE(Auralet::IsMusicEnabled());
    // Music is still enabled here although sound is off, so this toggle turns it off and sends
    // StopMusic, not StopAll.
    a.ToggleMusic();
    EXPECT_EQ(Calls().back(), "StopMusic()");
    // A second instance removes itself.
    Kiva::Ref<Kiva::SceneObject> second(Kiva::SceneObject::Create("Second"));
    // The Ref tests as false once its object is destroyed, which a raw pointer could not show. The
    // frame that follows leaves room for a removal that doesn't happen inside AddComponent.
    second->AddComponent<Auralet>();
    Frames(1);
    EXPECT_FALSE(second) << "the second instance's object is gone";
    EXPECT_EQ(Auralet::Instance(), &a);
}

TEST_F(AuraletTest, ButtonListenerPlaysTheClickSoundThenRunsTheAction) {
    // Nothing is saved in this test's store, so both switches start on and the click sound gets
    // through.
    Wake();
    audio_->Clear();
    auto* button = Kiva::SceneObject::Create("Button", true)->AddComponent<UIButton>();
    int runs = 0;
    // This listener adds 100 so that a leftover shows in the total: 101 if it survived the
    // replacement, 2 if the two later actions stacked, and 1 only if the last one ran alone.
    button->AddListener(UIButton::Listener(this, [&](UIButton*) { runs += 100; }));
    UIUtils::SetButtonListener(button, [&] { ++runs; });
    UIUtils::SetButtonListener(button, [&] { ++runs; }, "BtnClick");  // replaces, never stacks
    button->RunClickCallBack();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Calls(), std::vector<std::string>{"PlaySound(BtnClick)"});
    EXPECT_EQ(button->ListenerCount(UIButtonEvent::CLICK), 1u);
}

TEST(UIUtils, HexColoursAndNumberTexts) {
    LogCapture log;
    // 56 hex is 5*16+6 = 86 and c0 is 12*16 = 192. The helper ignores letter case and leading #
    // signs, even two of them.
    const Kiva::Color green{86 / 255.0f, 192 / 255.0f, 0, 1};
    for (const char* text : {"56c000", "56C000", "#56c000", "##56c000"}) EXPECT_EQ(UIUtils::ConvertHexToColor(text), green) << text;
    // Five digits are refused with magenta and one logged error. As the capture began before the
    // valid texts, the count of one also shows that those logged no error.
    EXPECT_EQ(UIUtils::ConvertHexToColor("56c00"), (Kiva::Color{1, 0, 1, 1}));
    EXPECT_EQ(log.Count(Kiva::LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "Hex must be 6 characters!"));
    struct Case {
        double n;
        const char* text;
    };
    // Grouping and rounding to two decimals apply below a million, and larger values get a unit.
    // The unit is picked before rounding: 999999999 is still below a billion, so it becomes
    // 999.999999 million and rounds to "1000M". The negative value gets neither grouping nor unit.
    const Case cases[] = {
        {999, "999"},       {1000, "1,000"},      {1234.567, "1,234.57"}, {1500000, "1.5M"},
        {2e9, "2B"},        {999999999, "1000M"}, {-5000, "-5000"},       {0.5, "0.5"},
        {12345678, "12.35M"},
    };
    for (const auto& c : cases) EXPECT_EQ(ObjectExtensions::ToFormattedString(c.n), c.text) << c.n;
}

// ToInt accepts text with blanks around it and floats without a fraction, returns nullopt for an
// empty any, and throws for anything that would lose a fraction. ToInt2 differs in that an empty
// any throws.
TEST(ObjectExtensions, Conversions) {
    EXPECT_EQ(ObjectExtensions::ToInt(std::any(std::string("42"))), 42);
    EXPECT_EQ(ObjectExtensions::ToInt(std::any(std::string(" -7 "))), -7);
    EXPECT_EQ(ObjectExtensions::ToInt(std::any(3.0f)), 3);
    EXPECT_EQ(ObjectExtensions::ToInt(std::any()), std::nullopt);
    EXPECT_THROW(ObjectExtensions::ToInt(std::any(3.5f)), InvalidCastError);
    // The message is part of what is checked, so the exception is caught by hand. ADD_FAILURE
    // covers the path on which nothing is thrown.
    try {
        ObjectExtensions::ToInt(std::any(std::string("4.2")));
        ADD_FAILURE() << "no throw";
    } catch (const InvalidCastError& e) {
        EXPECT_STREQ(e.what(), "Cannot convert String to int.");
    }
    try {
        ObjectExtensions::ToInt2(std::any());
        ADD_FAILURE() << "no throw";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "ToInt2 obj == null");
    }
    EXPECT_FLOAT_EQ(*ObjectExtensions::ToFloat(std::any(std::string("2.5e1"))), 25.0f);
    // These arguments lie at or beyond the ends of the range, so the answers don't depend on the
    // random draw.
    EXPECT_FALSE(FuncUtil::Probability(0));
    EXPECT_TRUE(FuncUtil::Probability(100.5f));
    EXPECT_FALSE(FuncUtil::Probability(-3));
    std::vector<int> v{1, 2, 3, 4, 5};
    FuncUtil::RandomSort(v);
    // The shuffled order can't be predicted. Sorting it back shows that no element was lost or
    // duplicated.
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_THROW(ListExtensions::RandomSort<int>(nullptr), std::invalid_argument);
}

class CameraAdapterTest : public Tavo::Testing::EngineFixture {};

TEST_F(CameraAdapterTest, FitsThePortraitDesign) {
    struct Case {
        int w, h;
        float ortho;  // size (10.8, 19.2)
        Kiva::Rect viewport;
    };
    // The half height is 19.2 / 2 = 9.6 in both cases. For 1536 x 2048 the screen ratio is 0.75
    // and the design ratio is 1080 / 1920 = 0.5625, so the column takes 0.5625 / 0.75 = 0.75 of
    // the width and leaves (1 - 0.75) / 2 = 0.125 on each side.
    const Case cases[] = {
        {1080, 1920, 9.6f, {0, 0, 1, 1}},         // the real ratio; no pillar-box
        {1536, 2048, 9.6f, {0.125f, 0, 0.75f, 1}},  // wide: 0.5625 and a centred 9:16 column
    };
    for (const auto& c : cases) {
        // The size is set before the adapters are added, and targetCamera before the frame runs,
        // so one frame is enough to reach the final view.
        Kiva::Screen::SetSize(c.w, c.h);
        auto* go = Kiva::SceneObject::Create("Cam");
        auto* cam = go->AddComponent<Kiva::Camera>();
        auto* fit = go->AddComponent<CameraAdapter>();
        fit->targetCamera = cam;
        go->AddComponent<WideScreenAdapter>();
        Frames(1);
        EXPECT_NEAR(cam->orthoSize(), c.ortho, 1e-3) << c.w;
        EXPECT_NEAR(cam->rect().x, c.viewport.x, 1e-4) << c.w;
        EXPECT_NEAR(cam->rect().width, c.viewport.width, 1e-4) << c.w;
        Kiva::Object::DestroyNow(go);
    }
}

namespace {

// A fake Android platform: records every Java call.
struct FakeJavaObject : Kiva::JavaObject {
    explicit FakeJavaObject(std::string c) : cls(std::move(c)) {}
    std::string className() const override { return cls; }
    std::string cls;
};

// Turns each recorded call into one line of text in a list owned by the fixture, so the record
// survives when one bridge replaces another. The two flags choose a failure: classMissing throws
// before anything is recorded, while serviceNull records the lookup and then returns null.
struct FakeBridge : Kiva::AndroidBridge {
    std::vector<std::string>* calls;
    bool classMissing = false, serviceNull = false;
    explicit FakeBridge(std::vector<std::string>* c) : calls(c) {}
    // Joins the arguments with commas and puts quotes around strings, so an empty string stays
    // visible as "". An object is shown by its class name and therefore must not be null.
    static std::string Args(const std::vector<Kiva::JavaArg>& args) {
        std::string s;
        for (const auto& a : args) {
            if (!s.empty()) s += ",";
            if (const int* i = std::get_if<int>(&a)) s += std::to_string(*i);
            else if (const auto* t = std::get_if<std::string>(&a)) s += "\"" + *t + "\"";
            else if (const auto* o = std::get_if<Kiva::JavaObjectPtr>(&a)) s += (*o)->className();
            else s += "null";
        }
        return s;
    }
    Kiva::JavaObjectPtr CallStatic(std::string_view cls, std::string_view method, const std::vector<Kiva::JavaArg>& args) override {
        if (classMissing) throw Kiva::JavaError("ClassNotFoundException: " + std::string(cls));
        calls->push_back(std::string(cls) + "." + std::string(method) + "(" + Args(args) + ")");
        return serviceNull ? nullptr : std::make_shared<FakeJavaObject>("StatisticsService");
    }
    // The new object carries its class name, which is how a map shows up as java.util.HashMap in a
    // later send line.
    Kiva::JavaObjectPtr NewObject(std::string_view cls, const std::vector<Kiva::JavaArg>&) override {
        calls->push_back("new " + std::string(cls));
        return std::make_shared<FakeJavaObject>(std::string(cls));
    }
    Kiva::JavaObjectPtr Call(const Kiva::JavaObjectPtr& t, std::string_view method, const std::vector<Kiva::JavaArg>& args) override {
        calls->push_back(t->className() + "." + std::string(method) + "(" + Args(args) + ")");
        return nullptr;
    }
};

class TamberlinkTest : public Tavo::Testing::EngineFixture {
protected:
    // The bridge writes into this fixture's list, so it has to be uninstalled before the list is
    // destroyed.
    void TearDown() override {
        Kiva::AndroidBridge::Install(nullptr);
        Kiva::Application::SetPlatform("Linux");
        EngineFixture::TearDown();
    }
    // Switches the platform and installs a fresh bridge with both flags off. Call it before adding
    // the component, which contacts the service as it is added. The returned pointer is for
    // setting flags and holds only until another bridge is installed.
    FakeBridge* Android() {
        Kiva::Application::SetPlatform("Android");
        auto b = std::make_unique<FakeBridge>(&calls);
        FakeBridge* raw = b.get();
        Kiva::AndroidBridge::Install(std::move(b));
        return raw;
    }
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(TamberlinkTest, DesktopLogsOneWarningAndCallsNothing) {
    LogCapture log;
    Kiva::SceneObject::Create("Sdk")->AddComponent<TamberlinkSDK>();
    EXPECT_EQ(log.Count(Kiva::LogType::Warning), 1u);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Warning, "统计服务仅在Android平台可用"));
    EXPECT_TRUE(calls.empty());
}

TEST_F(TamberlinkTest, AndroidSendsTheStartEventOnce) {
    Android();
    LogCapture log;
    auto* sdk = Kiva::SceneObject::Create("Sdk")->AddComponent<TamberlinkSDK>();
    // Adding the component is enough to look up the service and send the event. No data is passed
    // for it, so an empty map is created and a warning is logged.
    EXPECT_EQ(calls, (std::vector<std::string>{"com.vombra.corvanesdk.CorvaneSdk.getStatisticsService()", "new java.util.HashMap",
                                               "StatisticsService.send(1,\"app_open\",\"\",java.util.HashMap)"}));
    EXPECT_TRUE(log.Contains(Kiva::LogType::Log, "统计服务初始化成功"));
    EXPECT_TRUE(log.Contains(Kiva::LogType::Warning, "datas参数为null，将发送空的HashMap对象"));
    EXPECT_TRUE(log.Contains(Kiva::LogType::Log, "成功发送统计数据: platformType=1, action=app_open, type="));
    calls.clear();
    const std::map<std::string, std::string> two{{"a", "1"}, {"b", "2"}};
    // The four calls include no second getStatisticsService, so the instance found at the start is
    // reused.
    sdk->SendStatistics(2, "x", "y", &two);
    EXPECT_EQ(calls.size(), 4u);  // new, put, put, send
}

TEST_F(TamberlinkTest, AndroidFailuresAreLoggedAndSwallowed) {
    {
        FakeBridge* b = Android();
        b->serviceNull = true;
        LogCapture log;
        Kiva::SceneObject::Create("Sdk")->AddComponent<TamberlinkSDK>();
        EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "无法获取统计服务实例"));
        EXPECT_EQ(calls.size(), 1u) << "nothing sent";
    }
    // The second half gets an empty list and a new bridge, so serviceNull is false again and only
    // the missing class is at work.
    calls.clear();
    FakeBridge* b = Android();
    b->classMissing = true;
    LogCapture log;
    // The bridge throws a JavaError during this call. It has to be caught inside the component,
    // since an escaping exception would fail the test.
    Kiva::SceneObject::Create("Sdk")->AddComponent<TamberlinkSDK>();
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "初始化统计服务时出错: ClassNotFoundException"));
}
