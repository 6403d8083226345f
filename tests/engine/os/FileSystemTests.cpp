// Folder and file operations behind the run log file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/os/FileSystem.h"
#include "engine/os/TextFileWriter.h"
#include "tests/common/TempDir.h"

namespace {

using Kiva::FileSystem;

// Binary mode keeps line endings and raw bytes as stored, so comparisons see exactly what was
// written. A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The pattern must cover the whole name and case counts: "game.log.txt" and "game.LOG" both fail
// "*.log". A star may match nothing, as in ".log", while a question mark takes exactly one
// character.
TEST(FileSystem, MatchesWildcardPatterns) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // "abcabd" against "*abd" needs backtracking: the first "ab" is followed by c, so the star has
    // to widen to "abc" before the rest fits.
    const Case cases[] = {
        {"game_2024.log", "*.log", true}, {".log", "*.log", true},        {"game.log.txt", "*.log", false},
        {"game.LOG", "*.log", false},     {"game.logs", "*.log", false},  {"a.log", "?.log", true},
        {"ab.log", "?.log", false},       {"anything", "*", true},        {"", "*", true},
        {"", "?", false},                 {"abcabd", "*abd", true},       {"game_1.log", "game_*.log", true},
    };
    for (const auto& c : cases) EXPECT_EQ(FileSystem::MatchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST(FileSystem, ListsOnlyMatchingFilesOfTheFolderItself) {
    Tavo::Testing::TempDir dir("fs");
    ASSERT_TRUE(FileSystem::WriteAllText(dir / "a.log", "a"));
    ASSERT_TRUE(FileSystem::WriteAllText(dir / "b.txt", "b"));
    // The folder's own name fits "*.log", so a single result shows both that folders are left out
    // and that c.log inside is not reached.
    ASSERT_TRUE(FileSystem::CreateDirectory(dir / "sub.log"));
    ASSERT_TRUE(FileSystem::WriteAllText(dir / "sub.log" / "c.log", "c"));

    std::vector<Kiva::FileEntry> files;
    ASSERT_TRUE(FileSystem::ListFiles(dir.Path(), "*.log", files));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "a.log");
    EXPECT_EQ(files[0].path, dir / "a.log");
    const Kiva::DateTime now = Kiva::DateTime::UtcNow();
    // Only an upper bound of 60 seconds: a file time slightly ahead of the clock gives a negative
    // difference and still passes.
    EXPECT_LE(now.Ticks() - files[0].lastWriteTimeUtc.Ticks(), 60 * Kiva::DateTime::TicksPerSecond);
    EXPECT_LE(now.Ticks() - files[0].creationTimeUtc.Ticks(), 60 * Kiva::DateTime::TicksPerSecond);
}

TEST(FileSystem, ReportsFailuresWithAMessage) {
    Tavo::Testing::TempDir dir("fs");
    ASSERT_TRUE(FileSystem::WriteAllText(dir / "file", "x"));
    std::string error;
    std::vector<Kiva::FileEntry> files;
    // A regular file already holds this path, so no folder can be made there.
    EXPECT_FALSE(FileSystem::CreateDirectory(dir / "file", &error));
    EXPECT_NE(error.find("file"), std::string::npos);
    // Cleared so that an old message cannot satisfy the next check.
    error.clear();
    EXPECT_FALSE(FileSystem::ListFiles(dir / "missing", "*", files, &error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(FileSystem::DeleteFile(dir / "missing", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(FileSystem::DeleteFile(dir / "file"));
    EXPECT_FALSE(FileSystem::FileExists(dir / "file"));
}

TEST(FileSystem, WritesUtf8WithoutByteOrderMarkAndAppends) {
    Tavo::Testing::TempDir dir("fs");
    const auto path = dir / "text.log";
    ASSERT_TRUE(FileSystem::WriteAllText(path, "\xE5\x85\xB3\xE9\x94\xAE\n"));  // 关键
    // The byte FF never occurs in valid UTF-8; it is stored as U+FFFD, the three bytes EF BF BD.
    ASSERT_TRUE(FileSystem::AppendAllText(path, "bad \xFF byte\n"));
    EXPECT_EQ(ReadFile(path), "\xE5\x85\xB3\xE9\x94\xAE\nbad \xEF\xBF\xBD byte\n");
    ASSERT_TRUE(FileSystem::WriteAllText(path, "replaced\n"));
    EXPECT_EQ(ReadFile(path), "replaced\n");
}

TEST(TextFileWriter, StaysFailedAfterAWriteError) {
    Kiva::TextFileWriter writer;
    // On Linux this device opens normally but fails writes as if the disk were full.
    if (!writer.Open("/dev/full", Kiva::TextFileWriter::Mode::Append)) GTEST_SKIP() << "no /dev/full";
    EXPECT_TRUE(writer.Write("line\n"));  // buffered
    EXPECT_FALSE(writer.Flush());
    EXPECT_TRUE(writer.Failed());
    EXPECT_FALSE(writer.lastError().empty());
    // The failure is sticky: later writes are refused and Close reports it too.
    EXPECT_FALSE(writer.Write("more\n"));
    EXPECT_FALSE(writer.Close());
}

}  // namespace
