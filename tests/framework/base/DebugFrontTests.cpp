// The debug front: tagged and coloured lines through ADebug and DebugHelper,
// level filtering, the main-thread limit, the on-screen message list and its
// window, debug boxes and the daily log file writer.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/os/Application.h"
#include "engine/os/DateTime.h"
#include "engine/core/Format.h"
#include "engine/debug/ImmediateGui.h"
#include "engine/scene/SceneObject.h"
#include "engine/os/Time.h"
#include "framework/base/ADebug.h"
#include "framework/base/CustDebug.h"
#include "framework/base/DebugHelper.h"
#include "framework/base/DebugToScreen.h"
#include "framework/base/EditorGUIUtil.h"
#include "framework/base/LogWriter.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"
#include "tests/common/TempDir.h"

using namespace Kiva;
using DebugUtils::DebugHelper;
using DebugUtils::DebugToScreen;
using DebugUtils::LogWriter;
using Tavo::Testing::EngineFixture;
using Tavo::Testing::LogCapture;
using Tavo::Testing::TempDir;
using Level = DebugHelper::DebugLevel;

namespace {

// Puts the static log level and the clock into a known state, so the tests can compare whole
// output lines, time stamp included.
class DebugFrontTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        DebugHelper::LimitTreadId();  // first use on the main thread
        // The level is static and outlives a test, so it is set here and again in TearDown. At
        // Assert, error lines pass.
        DebugHelper::level = Level::Assert;
        Frames(30);                   // real time since start-up: 0.50 s
    }
    void TearDown() override {
        DebugHelper::level = Level::Assert;
        EngineFixture::TearDown();
    }
    // Rebuilds the time prefix of a log line, with two decimals: 0.5 seconds gives "[0.50]".
    static std::string Stamp() { return FormatIndexed("[{0:F2}]", Time::realTime()); }
    // When there is not exactly one line, it returns the count and a dump in place of the message,
    // so the failed comparison prints what was captured.
    static std::string OnlyLine(const LogCapture& log) {
        const auto lines = log.Lines();
        return lines.size() == 1 ? lines[0].message : "(" + std::to_string(lines.size()) + " lines)\n" + log.Dump();
    }
};

TEST_F(DebugFrontTest, LogEPrintsTagTimeAndFormattedMessage) {
    // The expected texts below and in other tests spell out this stamp. If the frames in SetUp
    // stop adding up to half a second, this check shows the cause.
    ASSERT_EQ(Stamp(), "[0.50]");
    LogCapture log;
    ADebug::LogE("AAS", "No file suffix: {0}", "ui/main");
    ASSERT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_EQ(OnlyLine(log), "AAS: [0.50]No file suffix: ui/main");

    log.Clear();
    // An empty argument still counts as one: {0} becomes nothing, which leaves two spaces, while
    // {} has no index and is kept.
    ADebug::LogE("Load", "braces {0} {} stay", std::string_view());  // an argument given: {0} is replaced
    ADebug::LogE("Load", "{0} and {1} without arguments");
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].message, "Load: [0.50]braces  {} stay");
    EXPECT_EQ(lines[1].message, "Load: [0.50]{0} and {1} without arguments") << "no arguments: unchanged";
}

// The tag changes between the first two calls and then repeats, so a tag left over from the
// previous call would show in the second line.
TEST_F(DebugFrontTest, EachLineCarriesTheTagOfItsCall) {
    LogCapture log;
    ADebug::LogE("First", "a");
    ADebug::LogE("Second", "b");
    ADebug::LogE("Second", "c");
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].message, "First: [0.50]a");
    EXPECT_EQ(lines[1].message, "Second: [0.50]b");
    EXPECT_EQ(lines[2].message, "Second: [0.50]c");
}

TEST_F(DebugFrontTest, MessageColourAppliesToOneLine) {
    struct Case {
        const char* label;
        // A pointer to member lets one loop run all the colour setters.
        DebugHelper& (DebugHelper::*colour)();
        const char* hex;
    };
    const Case cases[] = {
        {"red", &DebugHelper::ColorRed, "FF0000"},       {"green", &DebugHelper::ColorGreen, "00FF00"},
        {"yellow", &DebugHelper::ColorYellow, "FFEB04"}, {"magenta", &DebugHelper::ColorMagenta, "FF00FF"},
        {"blue", &DebugHelper::ColorBlue, "0000FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DebugHelper h("T");
        LogCapture log;
        (h.*c.colour)().LogE("one").LogE("two");
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 2u);
        // The colour tags enclose the stamp and the message but not the tag text, which has a
        // colour of its own.
        EXPECT_EQ(lines[0].message, std::string("T: <color=#") + c.hex + ">[0.50]one</color>");
        // The second line comes from the same chain, so its plain text shows that the colour was
        // used up by the first.
        EXPECT_EQ(lines[1].message, "T: [0.50]two");
    }
}

TEST_F(DebugFrontTest, TagColourRebuildsTheCachedTagOnlyWhenItChanges) {
    DebugHelper h("Net");
    // Unlike a message colour, a tag colour stays in force: the lines below all carry one.
    h.TagColor({0, 1, 0, 1});
    LogCapture log;
    h.LogE("x");
    EXPECT_EQ(OnlyLine(log), "<color=#00FF00>Net</color>: [0.50]x");

    h.tag = "Renamed";  // bypasses Tag(): the cached text stays
    h.TagColor({0, 1, 0, 1});
    log.Clear();
    h.LogE("y");
    EXPECT_EQ(OnlyLine(log), "<color=#00FF00>Net</color>: [0.50]y") << "same colour: cache kept";

    // A different colour rebuilds the cached text from the current tag, and only now does the
    // direct assignment above become visible.
    h.TagColor({1, 0, 0, 1});
    log.Clear();
    h.LogE("z");
    EXPECT_EQ(OnlyLine(log), "<color=#FF0000>Renamed</color>: [0.50]z");
}

TEST_F(DebugFrontTest, LevelFiltersLines) {
    struct Case {
        Level level;
        std::size_t errors;
    };
    // Error lines need a level of Error or higher, so None and Exception both suppress them.
    const Case cases[] = {
        {Level::None, 0}, {Level::Exception, 0}, {Level::Error, 1}, {Level::Assert, 1}, {Level::All, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        DebugHelper::level = c.level;
        DebugHelper h("L");
        LogCapture log;
        // One call of each kind, through a helper and then through the static front. Only LogE may
        // print, so the total must equal the error count at every level.
        h.LogE("e").Log("l").LogW("w").Assert(false, "a");
        ADebug::Log("L", "l");
        ADebug::LogW("L", "w");
        ADebug::Assert(false, "a");
        EXPECT_EQ(log.Count(LogType::Error), c.errors);
        EXPECT_EQ(log.Count(), c.errors) << "Log, LogW and Assert are compiled out of this build";
    }
}

TEST_F(DebugFrontTest, LinesFromOtherThreadsAreDropped) {
    LogCapture log;
    std::thread worker([] {
        // Tries both ways in, the static front and a helper created on the worker itself.
        ADebug::LogE("Worker", "from a worker {0}", 1);
        DebugHelper("Worker").LogE("direct");
    });
    // The worker has to be finished before the count is read, or zero would prove nothing.
    worker.join();
    EXPECT_EQ(log.Count(), 0u) << log.Dump();
    // A line from the main thread still prints, so the silence above came from the thread and not
    // from the level.
    ADebug::LogE("Main", "main");
    EXPECT_EQ(OnlyLine(log), "Main: [0.50]main");
}

TEST_F(DebugFrontTest, FileReportsWriteNothingWithoutAWriter) {
    TempDir dir("adebug");
    const auto previous = Application::persistentDataPath();
    // Points the data path at a fresh folder, so a log directory made by either call would be
    // noticed.
    Application::SetPersistentDataPath(dir.Path());
    LogCapture log;
    ADebug::WriteToFile("text", LogType::Error);
    ADebug::ProcessExceptionReport("boom", "", LogType::Exception);
    EXPECT_FALSE(std::filesystem::exists(dir / "log"));
    EXPECT_EQ(log.Count(), 0u);
    CustDebug::Log("ignored");
    CustDebug::LogError(42);
    EXPECT_EQ(log.Count(), 0u);
    Application::SetPersistentDataPath(previous);
}

// The message list is one per run and is dropped for good when the component
// goes away, so its whole life is one test.
TEST_F(DebugFrontTest, ScreenListNumbersPausesDrawsAndIsDroppedWithItsComponent) {
    ADebug::LogOnScreen("first");
    ADebug::LogOnScreen("");
    DebugToScreen::PostException("second");
    // Both entry points feed one list. The empty message is skipped without using up a number, so
    // "second" gets index 1.
    EXPECT_EQ(DebugToScreen::Messages(), (std::vector<std::string>{" i = 0 first", " i = 1 second"}));
    DebugToScreen::isPause = true;
    // Messages posted during a pause are dropped, not kept for later: the size is still 2 after
    // the pause ends.
    DebugToScreen::PostException("ignored");
    DebugToScreen::isPause = false;
    EXPECT_EQ(DebugToScreen::Messages().size(), 2u);

    DebugToScreen* screen = DebugToScreen::Instance();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowRect, (Rect{10, 10, 880, 700}));
    EXPECT_EQ(screen->scrollPosition, Vector2(850, 400));
    // The window is drawn from a callback inside RunFrame, and the draw calls recorded there are
    // what the test inspects.
    const auto id = ImmediateGui::AddGuiCallback([screen] { screen->DrawWindow(); });

    // The drag is added to the position only: (10, 10) moves to (15, 16) and the size stays 880 by
    // 700.
    ImmediateGui::InjectWindowDrag(DebugToScreen::kWindowId, {5, 6});
    ImmediateGui::RunFrame();
    std::vector<std::string> labels, buttons;
    for (const GuiDrawCall& c : ImmediateGui::drawCalls()) {
        if (c.kind == GuiDrawKind::Label) labels.push_back(c.text);
        if (c.kind == GuiDrawKind::Button) buttons.push_back(c.text);
        EXPECT_EQ(c.windowId, DebugToScreen::kWindowId);
    }
    // One label per message, in list order, with nothing else drawn as a label.
    EXPECT_EQ(labels, DebugToScreen::Messages());
    EXPECT_EQ(buttons, (std::vector<std::string>{"Clear", "Close", "Pause"}));
    EXPECT_EQ(screen->windowRect, (Rect{15, 16, 880, 700})) << "the window is draggable";

    ImmediateGui::InjectClick("Pause");
    ImmediateGui::RunFrame();
    EXPECT_TRUE(DebugToScreen::isPause);
    // Both clicks are handled in one frame: the second Pause switches the flag back off, and Clear
    // empties the list.
    ImmediateGui::InjectClick("Pause");
    ImmediateGui::InjectClick("Clear");
    ImmediateGui::RunFrame();
    EXPECT_FALSE(DebugToScreen::isPause);
    EXPECT_TRUE(DebugToScreen::Messages().empty());
    // The callback holds a raw pointer to the component, so it must be removed before the
    // component is destroyed.
    ImmediateGui::RemoveGuiCallback(id);

    Object::Destroy(screen->GetSceneObject());
    // Destroy takes effect with the frame, so the result is checked only after one has run.
    Frames(1);
    EXPECT_TRUE(DebugToScreen::isPause);
    // Losing the component also sets the pause flag. Clearing it shows that the next message is
    // dropped because the list is gone, not because of the pause.
    DebugToScreen::isPause = false;
    DebugToScreen::PostException("after the list is gone");
    EXPECT_TRUE(DebugToScreen::Messages().empty());
}

TEST_F(DebugFrontTest, DrawBoxUsesTheColourAndRestoresTheBackground) {
    // An unusual grey, so that the last check can tell a restored background from a default one.
    ImmediateGui::SetBackgroundColor({0.2f, 0.2f, 0.2f, 1});
    GuiContent label("safe");
    const auto id = ImmediateGui::AddGuiCallback([&] {
        Zu::Vantor::EditorGUIUtil::DrawBox({1, 2, 30, 40}, Color::Magenta());
        Zu::Vantor::EditorGUIUtil::DrawLayoutBox({0, 1, 0, 0.5f}, &label);
    });
    ImmediateGui::RunFrame();
    ImmediateGui::RemoveGuiCallback(id);
    const auto& calls = ImmediateGui::drawCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, GuiDrawKind::Box);
    EXPECT_EQ(calls[0].rect, (Rect{1, 2, 30, 40}));
    EXPECT_EQ(calls[0].backgroundColor, Color::Magenta());
    // Without a label the box text is empty, not missing.
    EXPECT_EQ(calls[0].text, "");
    ASSERT_NE(calls[0].style, nullptr);
    // The style supplies a white texture, and the colour comes from the background colour set for
    // that call.
    EXPECT_EQ(calls[0].style->normalBackground, ImmediateGui::whiteTexture());
    EXPECT_EQ(calls[1].text, "safe");
    EXPECT_EQ(calls[1].backgroundColor, (Color{0, 1, 0, 0.5f}));
    EXPECT_EQ(ImmediateGui::backgroundColor(), (Color{0.2f, 0.2f, 0.2f, 1}));
}

TEST_F(DebugFrontTest, GuiCallbackThatThrowsIsLoggedAndOthersRun) {
    bool ran = false;
    // Registered first, so the second callback runs only if the exception is caught for each
    // callback separately.
    ImmediateGui::AddGuiCallback([] { throw std::runtime_error("gui boom"); });
    ImmediateGui::AddGuiCallback([&] { ran = true; });
    LogCapture log;
    ImmediateGui::RunFrame();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(log.Contains(LogType::Exception, "gui boom"));
}

// Daily log file -----------------------------------------------------------------

class LogWriterTest : public DebugFrontTest {
protected:
    // The data path is redirected before a test creates a LogWriter, so the log files land in the
    // temporary folder. TearDown restores the path before the engine goes down.
    void SetUp() override {
        DebugFrontTest::SetUp();
        previous_ = Application::persistentDataPath();
        Application::SetPersistentDataPath(dir_.Path());
    }
    void TearDown() override {
        Application::SetPersistentDataPath(previous_);
        DebugFrontTest::TearDown();
    }
    // Reads in binary so that line ends compare as written. A file that does not exist yet gives
    // an empty string, which lets WaitFor poll before the writer has created it.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Waits (bounded) until the pool thread has written `text`.
    static bool WaitFor(const std::string& path, const std::string& text) {
        // 500 tries of 10 ms give the pool thread about five seconds.
        for (int i = 0; i < 500; ++i) {
            if (Read(path).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    TempDir dir_{"logwriter"};
    std::filesystem::path previous_;
};

// Heads the output of each writer, so a file shared by two writers contains it twice.
constexpr const char* kSuccessLine =
    "--------------------------------- start game : success ---------------------------------\n";

TEST_F(LogWriterTest, AppendsLinesToTheFileOfTheDay) {
    const std::string expectedPath =
        dir_.Path().string() + "/log/log_" + DateTime::Now().ToString("yyyyMMdd") + ".txt";
    {
        LogWriter writer;
        EXPECT_EQ(writer.LogFilePath(), expectedPath);
        writer.WriteLog("hello");
        // Writing happens on another thread, so the line must have reached the file before Release
        // is called.
        ASSERT_TRUE(WaitFor(expectedPath, "hello\n"));
        writer.Release();
        // Lines after Release are discarded; the full comparison at the end would show this one.
        writer.WriteLog("after release");
    }
    {
        LogWriter second;  // same day: appended, not emptied
        second.WriteLog("again");
        ASSERT_TRUE(WaitFor(expectedPath, "again\n"));
    }
    // The exact content shows that the second writer appended: header and line of the first, then
    // header and line of the second.
    EXPECT_EQ(Read(expectedPath), std::string(kSuccessLine) + "hello\n" + kSuccessLine + "again\n");
}

TEST_F(LogWriterTest, FailureIsLoggedWithTheFolders) {
    // A regular file takes the place of the data folder, so no log folder can be created beneath
    // it.
    std::ofstream(dir_ / "blocker") << "a file where the data folder should be";
    Application::SetPersistentDataPath(dir_ / "blocker");
    // Capturing starts before the writer exists, so the error is caught whether it comes from the
    // constructor or from WriteLog.
    LogCapture log;
    LogWriter writer;
    writer.WriteLog("nowhere");
    const std::string tail = ", data dir:" + (dir_ / "blocker").string() + ", log path:" +
                             (dir_ / "blocker").string() + "/log/";
    EXPECT_TRUE(log.Contains(LogType::Error, tail)) << log.Dump();
}

}  // namespace
