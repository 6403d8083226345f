/*
 * Exercises KeyValueStore against real files: values, kinds, pending changes, damaged files and a
 * process killed while saving. The store is static and shared by the whole process, so each test
 * opens it on its own path and closes it again. Changes live in memory until Save, and Close drops
 * what was not saved; closing and reopening therefore shows what truly reached the disk. Some
 * tests also use SQLite or plain file access to prepare contents the store would not write itself.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include "engine/os/Application.h"
#include "engine/io/KeyValueStore.h"
#include "engine/core/Random.h"
#include "tests/common/LogCapture.h"
#include "tests/common/TempDir.h"

using Kiva::KeyValueStore;
using Kiva::LogType;
using Tavo::Testing::LogCapture;
using Tavo::Testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Gives each test an open store on a fresh file. TearDown closes it before the members are
// destroyed, so the store has let go of the file by the time the folder object goes away.
class KeyValueStoreTest : public testing::Test {
protected:
    void SetUp() override { KeyValueStore::Open(file); }
    void TearDown() override { KeyValueStore::Close(); }

    // What a new process sees: memory dropped, the file read again.
    void Restart() {
        KeyValueStore::Close();
        KeyValueStore::Open(file);
    }

    // Must stay above file: members are initialised in declaration order, and file is built from
    // dir.
    TempDir dir{"kv"};
    fs::path file = dir / "prefs.db";
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    // Binary mode keeps the bytes unchanged, and trunc drops the old content, so a shorter text
    // leaves no tail behind.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Uses its own SQLite connection, with the store closed on that file. A failed ASSERT leaves just
// this helper, and the calling test goes on.
void ExecSql(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

}  // namespace

TEST_F(KeyValueStoreTest, ValuesSurviveARestart) {
    // The quote would end a text literal if the key were pasted into an SQL statement. Reading it
    // back along with the other values shows that the key is handled as data.
    const std::string hostileKey = "x'); DROP TABLE kv; --";
    KeyValueStore::SetString("DRAQUnits", "1001|1002");
    KeyValueStore::SetString("LocalizationText", "加载多语言失败");
    KeyValueStore::SetString("Empty", "");
    KeyValueStore::SetString(hostileKey, "still a key");
    KeyValueStore::SetInt("DRAQTalentLevel", 7);
    KeyValueStore::SetInt("Min", std::numeric_limits<int>::min());
    KeyValueStore::SetFloat("Volume", 0.1f);
    // The smallest positive float turns into 0 if it is rounded on the way, so it tests exact
    // storage at the low end.
    KeyValueStore::SetFloat("Tiny", std::numeric_limits<float>::denorm_min());
    ASSERT_TRUE(KeyValueStore::Save());

    Restart();
    EXPECT_EQ(KeyValueStore::GetString("DRAQUnits"), "1001|1002");
    EXPECT_EQ(KeyValueStore::GetString("LocalizationText"), "加载多语言失败");
    EXPECT_TRUE(KeyValueStore::HasKey("Empty"));
    // A stored empty string is a value of its own: the key exists and the default is not used.
    EXPECT_EQ(KeyValueStore::GetString("Empty", "default"), "");
    EXPECT_EQ(KeyValueStore::GetString(hostileKey), "still a key");
    EXPECT_EQ(KeyValueStore::GetInt("DRAQTalentLevel"), 7);
    EXPECT_EQ(KeyValueStore::GetInt("Min"), std::numeric_limits<int>::min());
    EXPECT_EQ(KeyValueStore::GetFloat("Volume"), 0.1f);
    EXPECT_EQ(KeyValueStore::GetFloat("Tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_FALSE(KeyValueStore::HasKey("Missing"));
    EXPECT_EQ(KeyValueStore::GetInt("Missing", 5), 5);
}

// Every float bit pattern comes back as stored, NaN (with its payload) and -0
// included; a REAL written by an older store is still read.
TEST_F(KeyValueStoreTest, EveryFloatBitPatternRoundTrips) {
    const std::uint32_t patterns[] = {0x7fc00000u /* quiet NaN */, 0x7fa12345u /* NaN with payload */, 0xffc00001u /* negative NaN */,
                                      0x80000000u /* -0 */,        0x7f800000u /* +inf */,             0xff800000u /* -inf */,
                                      0x00000001u /* denormal */,  0x7f7fffffu /* max */,              0x3dcccccdu /* 0.1 */};
    // Copies the bits; a cast would convert the number instead, so 0x80000000 would become
    // 2147483648.0 rather than -0.
    auto asFloat = [](std::uint32_t bits) {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    };
    auto bitsOf = [](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    };
    for (std::uint32_t p : patterns) KeyValueStore::SetFloat("f" + std::to_string(p), asFloat(p));
    ASSERT_TRUE(KeyValueStore::Save());
    Restart();
    for (std::uint32_t p : patterns) {
        SCOPED_TRACE(p);
        ASSERT_TRUE(KeyValueStore::HasKey("f" + std::to_string(p)));
        // Bits are compared because NaN is unequal to itself and -0 equals 0, so comparing floats
        // would fail for the one and prove nothing for the other. The default 7.0 matches none of
        // the patterns, so a refused read cannot pass.
        EXPECT_EQ(bitsOf(KeyValueStore::GetFloat("f" + std::to_string(p), 7.0f)), p);
    }

    KeyValueStore::Close();
    // Written past the store, as a plain SQL number under the float kind. The store is closed
    // before and opened after, so that the new row is read from the file. 0.25 is exact in both
    // float and double, which allows the plain comparison.
    ExecSql(file, "INSERT OR REPLACE INTO kv(key, kind, value) VALUES('old', 2, 0.25)");
    KeyValueStore::Open(file);
    EXPECT_EQ(KeyValueStore::GetFloat("old"), 0.25f);
}

// Nothing is converted between kinds: the text "12" is not parsed as a number, and asking for the
// wrong kind returns the caller's default.
TEST_F(KeyValueStoreTest, ValueIsReadOnlyAsItsOwnKind) {
    KeyValueStore::SetString("k", "12");
    EXPECT_EQ(KeyValueStore::GetInt("k", -1), -1);
    EXPECT_EQ(KeyValueStore::GetFloat("k", -1.0f), -1.0f);
    KeyValueStore::SetInt("k", 12);  // a new kind replaces the old value
    EXPECT_EQ(KeyValueStore::GetString("k", "none"), "none");
    EXPECT_EQ(KeyValueStore::GetInt("k"), 12);
    ASSERT_TRUE(KeyValueStore::Save());
    Restart();
    EXPECT_EQ(KeyValueStore::GetInt("k"), 12);
    EXPECT_EQ(KeyValueStore::GetString("k", "none"), "none");
}

TEST_F(KeyValueStoreTest, OnlySavedChangesAndDeletionsReachTheDisk) {
    KeyValueStore::SetInt("kept", 1);
    KeyValueStore::SetInt("deleted", 2);
    KeyValueStore::SetInt("unsaved", 3);
    ASSERT_TRUE(KeyValueStore::Save());
    KeyValueStore::DeleteKey("deleted");
    KeyValueStore::SetInt("kept", 10);
    ASSERT_TRUE(KeyValueStore::Save());
    KeyValueStore::SetInt("unsaved", 30);
    KeyValueStore::SetInt("never saved", 4);

    Restart();  // without Save: the last two changes are gone
    EXPECT_EQ(KeyValueStore::GetInt("kept"), 10);
    EXPECT_FALSE(KeyValueStore::HasKey("deleted"));
    EXPECT_EQ(KeyValueStore::GetInt("unsaved"), 3);
    EXPECT_FALSE(KeyValueStore::HasKey("never saved"));

    // The clearing and the new value go into one Save, so the clearing must be applied first or
    // "after clear" would be lost with the rest.
    KeyValueStore::DeleteAll();
    KeyValueStore::SetInt("after clear", 5);
    ASSERT_TRUE(KeyValueStore::Save());
    Restart();
    EXPECT_FALSE(KeyValueStore::HasKey("kept"));
    EXPECT_FALSE(KeyValueStore::HasKey("unsaved"));
    EXPECT_EQ(KeyValueStore::GetInt("after clear"), 5);
}

// One key is deleted and set again between two saves. The later call must win: a deletion still
// pending would remove the new value.
TEST_F(KeyValueStoreTest, DeletedThenSetAgainKeyIsSaved) {
    KeyValueStore::SetString("k", "old");
    ASSERT_TRUE(KeyValueStore::Save());
    KeyValueStore::DeleteKey("k");
    KeyValueStore::SetString("k", "new");
    ASSERT_TRUE(KeyValueStore::Save());
    Restart();
    EXPECT_EQ(KeyValueStore::GetString("k"), "new");
}

TEST(KeyValueStore, OpensInThePersistentDataFolderOnFirstUse) {
    // Closing first makes SetInt meet a closed store, which then opens the default file by itself.
    KeyValueStore::Close();
    KeyValueStore::SetInt("first use", 1);
    ASSERT_TRUE(KeyValueStore::Save());
    EXPECT_EQ(KeyValueStore::filePath(), Kiva::Application::persistentDataPath() / "prefs.db");
    EXPECT_TRUE(fs::exists(Kiva::Application::persistentDataPath() / "prefs.db"));
    // This file lies in the shared data folder, not in a temporary one. DeleteAll changes just the
    // memory, so the Save after it is needed to empty the file for later users.
    KeyValueStore::DeleteAll();
    KeyValueStore::Save();
    KeyValueStore::Close();
}

// Each case must end the same way: one error naming the file, the old bytes kept under the name
// prefs.db.corrupt, and an empty store that works at the original path.
TEST(KeyValueStore, UnreadableFileIsReportedMovedAsideAndReplaced) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
    };
    const Case cases[] = {
        {"not a database", [](const fs::path& p) { WriteFile(p, std::string(4000, 'x') + "not a store"); }},
        {"damaged pages",
         [](const fs::path& p) {
             KeyValueStore::Open(p);
             // 400 values of 100 characters make at least 40000 bytes, enough to fill the range
             // overwritten below.
             for (int i = 0; i < 400; ++i) KeyValueStore::SetString("key" + std::to_string(i), std::string(100, 'v'));
             ASSERT_TRUE(KeyValueStore::Save());
             KeyValueStore::Close();
             std::string bytes = ReadFile(p);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // Leaves the first 4096 bytes alone, and with them the SQLite header, so the file
             // still looks like a database and the damage lies deeper, in bytes 4096 to 12287.
             for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
             WriteFile(p, bytes);
         }},
        {"foreign table", [](const fs::path& p) { ExecSql(p, "CREATE TABLE kv(name TEXT, other BLOB)"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("kv-corrupt");
        const fs::path file = dir / "prefs.db";
        c.damage(file);
        // SQLite takes a file of this name for the rollback journal of prefs.db. Left in place, it
        // would be matched with the new database, to which it does not belong.
        WriteFile(dir / "prefs.db-journal", "stale journal");
        // Read after the damage is done, so the copy set aside can be compared with it byte for
        // byte.
        const std::string damaged = ReadFile(file);

        LogCapture log;
        KeyValueStore::Open(file);
        EXPECT_EQ(log.Count(LogType::Error), 1u) << log.Dump();
        EXPECT_TRUE(log.Contains(LogType::Error, file.string())) << log.Dump();
        EXPECT_EQ(ReadFile(dir / "prefs.db.corrupt"), damaged);
        EXPECT_FALSE(fs::exists(dir / "prefs.db-journal"));
        EXPECT_FALSE(KeyValueStore::HasKey("key1"));

        KeyValueStore::SetString("fresh", "start");
        EXPECT_TRUE(KeyValueStore::Save());
        KeyValueStore::Close();
        KeyValueStore::Open(file);
        EXPECT_EQ(KeyValueStore::GetString("fresh"), "start");
        // The same capture has run since the first Open, so the count staying at 1 shows that the
        // replacement reopened without a new error.
        EXPECT_EQ(log.Count(LogType::Error), 1u) << log.Dump();
        KeyValueStore::Close();
    }
}

// A child process saves complete value sets in a loop and is killed at a
// random moment; the store must then hold one complete set, the last one the
// child reported saved or the one it was saving.
TEST(KeyValueStore, ProcessKilledDuringSaveLeavesOldOrNewValues) {
    constexpr int kKeys = 400;
    // KIVA_KV_KILL_RUNS raises the number of kills for a soak run.
    const char* runsEnv = std::getenv("KIVA_KV_KILL_RUNS");
    // atoi gives 0 for text that is no number, and max lifts that to one run, so the loop cannot
    // be skipped by a bad setting.
    const int kRuns = runsEnv ? std::max(1, std::atoi(runsEnv)) : 6;
    constexpr int kMaxDelayUs = 20000;
    TempDir dir("kv-crash");
    const fs::path file = dir / "prefs.db";
    // The store must be closed at the fork: an open SQLite connection must not be carried into a
    // child process. The Close at the end of each run does the same for the next one.
    KeyValueStore::Close();

    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            KeyValueStore::Open(file);
            for (int round = 1; round < 1000000; ++round) {
                // All keys of a round hold the same number, so a file mixing two rounds is found
                // by comparing them with "round".
                for (int k = 0; k < kKeys; ++k) KeyValueStore::SetString("key" + std::to_string(k), std::to_string(round));
                // Switches between writing and deleting the key, so a deletion too is tested as
                // part of the complete set.
                if (round % 2) KeyValueStore::SetInt("odd", round);
                else KeyValueStore::DeleteKey("odd");
                KeyValueStore::SetInt("round", round);
                if (!KeyValueStore::Save()) _exit(2);
                // Sent after Save has returned, so a number in the pipe stands for a finished
                // save.
                if (write(fds[1], &round, sizeof round) != sizeof round) _exit(3);
            }
            // _exit ends the child without running exit handlers or flushing stream buffers it
            // inherited from the test process.
            _exit(0);
        }
        // The parent must give up its own write end, or the draining loop below would wait forever
        // for an end of file that cannot come while a writer exists.
        close(fds[1]);
        pollfd pfd{fds[0], POLLIN, 0};
        // Waits up to 30 seconds for the first number, so the kill does not come before one
        // complete save of this run.
        ASSERT_EQ(poll(&pfd, 1, 30000), 1) << "the child saved nothing";
        // Seeding with the run number repeats the same delays on each execution; where the kill
        // lands within a save still depends on timing.
        Kiva::Random::InitState(run);
        usleep(static_cast<useconds_t>(Kiva::Random::Range(0, kMaxDelayUs)));
        kill(pid, SIGKILL);
        int status = 0;
        // Besides collecting the status, this makes sure the child is gone before the parent opens
        // the file.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own, status " << status;

        // The pipe keeps its numbers after the child's death. Reading to the end leaves the last
        // one in lastSaved.
        int lastSaved = 0, round = 0;
        while (read(fds[0], &round, sizeof round) == sizeof round) lastSaved = round;
        close(fds[0]);
        ASSERT_GE(lastSaved, 1);

        // The first Open after the kill has to deal with an interrupted save, and must do so
        // without reporting the file as damaged.
        LogCapture log;
        KeyValueStore::Open(file);
        EXPECT_EQ(log.Count(LogType::Error), 0u) << log.Dump();
        const int stored = KeyValueStore::GetInt("round");
        // With 7 as the last number received, the child died before finishing save 8, giving 7, or
        // after the save but before its report, giving 8.
        EXPECT_TRUE(stored == lastSaved || stored == lastSaved + 1) << "stored " << stored << ", last saved " << lastSaved;
        int mismatched = 0;
        for (int k = 0; k < kKeys; ++k)
            if (KeyValueStore::GetString("key" + std::to_string(k)) != std::to_string(stored)) ++mismatched;
        EXPECT_EQ(mismatched, 0);
        // Must agree with the stored round: after round 7 the key exists and holds 7, after round
        // 8 it is deleted.
        EXPECT_EQ(KeyValueStore::HasKey("odd"), stored % 2 == 1);
        if (stored % 2) {
            EXPECT_EQ(KeyValueStore::GetInt("odd"), stored);
        }
        KeyValueStore::Close();
    }
}
