// The run log file's start-up: pruning of old files, the file's name, the
// start hook, set-up failures, restarts within one second, the wrappers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/os/Application.h"
#include "engine/core/Log.h"
#include "engine/main/Engine.h"
#include "engine/main/StartHooks.h"
#include "framework/base/LogFileHandler.h"
#include "framework/base/LogUtil.h"
#include "tests/common/LogCapture.h"
#include "tests/common/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Kiva::LogType;
using Zu::Vantor::LogUtil;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sorts the names because a directory iterator gives no fixed order. The folder must exist, or the
// iterator throws.
std::vector<std::string> LogFileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".log") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each test runs with its own persistent data folder and ends its log file.
class LogUtilTest : public ::testing::Test {
protected:
    // The data path is shared by the whole process, so the old one is remembered here and put back
    // in TearDown.
    void SetUp() override {
        previous_ = Kiva::Application::persistentDataPath();
        Kiva::Application::SetPersistentDataPath(data_.Path());
    }
    void TearDown() override {
        // Runs while the test's own folder is still set. Several tests have already shut down by
        // then or never got a handler, so Shutdown has to accept being called with nothing
        // running.
        LogUtil::Shutdown();
        Kiva::Application::SetPersistentDataPath(previous_);
    }
    fs::path Logs() const { return data_ / "gamelogs"; }
    // The file of the running handler (the only one not made by the test).
    fs::path CurrentFile(const std::vector<std::string>& before) const {
        for (const auto& name : LogFileNames(Logs()))
            if (std::find(before.begin(), before.end(), name) == before.end()) return Logs() / name;
        return {};
    }

    Tavo::Testing::TempDir data_{"logutil"};
    fs::path previous_;
};

TEST_F(LogUtilTest, PrunesToTheNewestFilesBeforeCreatingTheRunFile) {
    struct Case {
        int existing;
        int deleted;
    };
    // Pruning leaves 20 old files and happens before the new one is made. With 25 files, days 01
    // to 05 go and the run file brings the total to 21; with 20 nothing is deleted, and the total
    // is 21 as well.
    for (const Case c : {Case{25, 5}, Case{20, 0}, Case{3, 0}}) {
        SCOPED_TRACE(c.existing);
        fs::remove_all(Logs());
        fs::create_directories(Logs());
        std::vector<std::string> names;
        for (int i = 0; i < c.existing; ++i) {
            char name[64];
            // Two-digit days make the order of names equal to the order of dates: i = 0 gives
            // game_2023_01_01_10_00_00.log, the first to go.
            std::snprintf(name, sizeof name, "game_2023_01_%02d_10_00_00.log", i + 1);
            names.push_back(name);
            std::ofstream(Logs() / name) << "old\n";
        }
        // Has another extension, so it must neither be deleted nor count towards the limit. In the
        // case with 20 logs, counting it would cost one log file.
        std::ofstream(Logs() / "notes.txt") << "not a log\n";

        // Set up before the start call, because the deletions are logged during it.
        Tavo::Testing::LogCapture log;
        LogUtil::StartRunLogFile();
        ASSERT_TRUE(LogUtil::logFileHandler());

        const auto after = LogFileNames(Logs());
        EXPECT_EQ(after.size(), static_cast<std::size_t>(c.existing - c.deleted + 1));
        for (int i = 0; i < c.existing; ++i) {
            const bool kept = std::find(after.begin(), after.end(), names[i]) != after.end();
            EXPECT_EQ(kept, i >= c.deleted) << names[i];  // the lowest names go
            const std::string line = "Delete Old LogFile:" + (Logs() / names[i]).string();
            EXPECT_EQ(log.Contains(LogType::Log, line), i < c.deleted) << line;
        }
        EXPECT_TRUE(fs::exists(Logs() / "notes.txt"));
        // Ends this case's handler before the next pass removes the folder and starts a new one.
        LogUtil::Shutdown();
    }
}

TEST_F(LogUtilTest, CreatesTheFolderAndANamedFileThatReceivesTheRunsLines) {
    ASSERT_FALSE(fs::exists(Logs()));
    LogUtil::InstallStartHook();
    Kiva::Engine::Start();  // runs the hook, as at the start of a run
    // The hook list outlives this test, so the entry is taken out again; otherwise a later engine
    // start in the same process would open a log file too.
    Kiva::StartHooks::Unregister(Kiva::StartHookPoint::BeforeFirstSceneLoad, &LogUtil::StartRunLogFile);
    Kiva::Engine::Shutdown();

    ASSERT_TRUE(LogUtil::logFileHandler());
    EXPECT_EQ(LogUtil::defaultKivaLogger(), &Kiva::Log::Write);
    const auto names = LogFileNames(Logs());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(game_\d{4}_\d\d_\d\d_\d\d_\d\d_\d\d\.log)"))) << names[0];

    Kiva::Log::Warning("a warning of the run");
    Kiva::Log::Error("an error of the run");
    // Ends the handler before the file is read, so that lines still queued have been written.
    LogUtil::Shutdown();
    const std::string text = ReadFile(Logs() / names[0]);
    EXPECT_NE(text.find("][w]a warning of the run\n"), std::string::npos) << text;
    // The call passed no trace, so the one in the file was added on the way through the engine's
    // log.
    EXPECT_NE(text.find("][e]an error of the run\nStack trace:\n"), std::string::npos) << text;
}

TEST_F(LogUtilTest, RunGoesOnWithoutALogFileWhenTheFolderCannotBeMade) {
    // An ordinary file under the folder's name makes creating the folder fail without any change
    // of permissions.
    std::ofstream(Logs()) << "a file where the folder should be\n";
    Tavo::Testing::LogCapture log;
    LogUtil::StartRunLogFile();
    EXPECT_FALSE(LogUtil::logFileHandler());
    // The failure is reported once, and the lines below show that normal logging goes on without
    // the file.
    EXPECT_EQ(log.Count(LogType::Error), 1u) << log.Dump();
    Kiva::Log::Info("still logging");
    EXPECT_TRUE(log.Contains("still logging"));
}

// Two runs in the same second share the file name: the second adds to the
// first one's file instead of emptying it.
TEST_F(LogUtilTest, RestartWithinTheSameSecondAppends) {
    // The file name has a resolution of one second, so a run pair that straddles a second leaves
    // two files and proves nothing. Such a pair is thrown away and tried again, up to five times;
    // one pair sharing a file is enough to finish the test.
    for (int attempt = 0; attempt < 5; ++attempt) {
        fs::remove_all(Logs());
        LogUtil::StartRunLogFile();
        Kiva::Log::Info("first run line");
        LogUtil::Shutdown();
        LogUtil::StartRunLogFile();
        Kiva::Log::Info("second run line");
        LogUtil::Shutdown();
        const auto names = LogFileNames(Logs());
        if (names.size() != 1) continue;  // the clock crossed a second between the runs
        const std::string text = ReadFile(Logs() / names[0]);
        EXPECT_NE(text.find("[i]first run line\n"), std::string::npos) << text;
        EXPECT_NE(text.find("[i]second run line\n"), std::string::npos) << text;
        return;
    }
    FAIL() << "no two runs started within one second";
}

TEST_F(LogUtilTest, WrappersLogAtTheirLevelAndFillPlaceholders) {
    Tavo::Testing::LogCapture log;
    LogUtil::LogInfo("plain info");
    LogUtil::LogWarn("warn {0} of {1}", 2, "three");
    // The cast gives the null pointer the type of a context object, so the format text is taken
    // from the second argument.
    LogUtil::LogError(static_cast<const Kiva::Object*>(nullptr), "error {0}", 1.5);
    LogUtil::LogError("missing {1}", 7);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].type, LogType::Log);
    EXPECT_EQ(lines[0].message, "plain info");
    EXPECT_EQ(lines[1].type, LogType::Warning);
    EXPECT_EQ(lines[1].message, "warn 2 of three");
    EXPECT_EQ(lines[2].type, LogType::Error);
    EXPECT_EQ(lines[2].message, "error 1.5");
    // Only placeholder 0 has a value here. The unmatched {1} stays in the text as written, and the
    // message is still logged.
    EXPECT_EQ(lines[3].message, "missing {1}");
}

}  // namespace
