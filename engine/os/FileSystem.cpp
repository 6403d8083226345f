/*
 * Wraps std::filesystem, file streams and statx in calls that return a result and, where the
 * caller passes a string, a message. Listing a folder filters the names by wildcard and then reads
 * each match's times. Both text-writing functions share one helper around TextFileWriter and
 * differ only in the open mode. No state is kept between calls.
 */
#include "engine/os/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/os/TextFileWriter.h"

namespace fs = std::filesystem;

namespace Kiva {
namespace {

// Returns false in every case, so a caller can fail with a single return statement.
bool Report(std::string* error, const fs::path& path, const std::string& what) {
    if (error) *error = path.string() + ": " + what;
    return false;
}

// Nanoseconds are cut to whole ticks: 1 s and 250 ns is 10000002 ticks after the epoch.
DateTime FromUnix(std::int64_t seconds, std::uint32_t nanoseconds) {
    return DateTime(DateTime::UnixEpochTicks + seconds * DateTime::TicksPerSecond + nanoseconds / 100,
                    DateTimeKind::Utc);
}

void ReadTimes(const fs::path& path, FileEntry& entry) {
    struct statx sx {};
    // On failure the times stay at their default, 0001-01-01, and ListFiles still lists the file.
    // Flags of 0 follow symbolic links, as the is_regular_file test does.
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_MTIME | STATX_CTIME | STATX_BTIME, &sx) != 0) return;
    entry.lastWriteTimeUtc = FromUnix(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    // The mask tells which fields were really filled in; not every file system has a birth time.
    if (sx.stx_mask & STATX_BTIME) entry.creationTimeUtc = FromUnix(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
    else entry.creationTimeUtc = FromUnix(sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec);
}

bool WriteText(const fs::path& path, std::string_view text, TextFileWriter::Mode mode, std::string* error) {
    TextFileWriter writer;
    // Closing is part of the success test, so an error that shows up only there is still reported.
    if (!writer.Open(path, mode) || !writer.Write(text) || !writer.Close()) {
        if (error) *error = writer.lastError();
        return false;
    }
    return true;
}

}  // namespace

bool FileSystem::DirectoryExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool FileSystem::FileExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool FileSystem::CreateDirectory(const fs::path& path, std::string* error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return Report(error, path, ec.message());
    // create_directories also returns false for a folder that already exists, so its result is
    // ignored and this test decides.
    if (!fs::is_directory(path, ec)) return Report(error, path, "exists and is not a folder");
    return true;
}

bool FileSystem::ListFiles(const fs::path& folder, std::string_view pattern, std::vector<FileEntry>& out,
                           std::string* error) {
    out.clear();
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return Report(error, folder, ec.message());
    // A failed increment turns the iterator into the end iterator, so the loop stops and ec is
    // examined after it.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeEc;
        // An entry whose type cannot be read is skipped without failing the listing.
        if (!it->is_regular_file(typeEc)) continue;
        std::string name = it->path().filename().string();
        if (!MatchesPattern(name, pattern)) continue;
        FileEntry entry;
        entry.path = it->path();
        entry.name = std::move(name);
        ReadTimes(entry.path, entry);
        out.push_back(std::move(entry));
    }
    if (ec) {
        // Drops the partial list, so a failure never looks like a short folder.
        out.clear();
        return Report(error, folder, ec.message());
    }
    return true;
}

bool FileSystem::DeleteFile(const fs::path& path, std::string* error) {
    std::error_code ec;
    // Needed because fs::remove would also delete an empty folder.
    if (!fs::is_regular_file(path, ec)) return Report(error, path, ec ? ec.message() : "not a file");
    // remove returns false without an error if the file vanished after the test above, hence the
    // separate message.
    if (!fs::remove(path, ec) || ec) return Report(error, path, ec ? ec.message() : "not deleted");
    return true;
}

std::optional<std::string> FileSystem::ReadAllBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file gives an empty string, not nullopt.
    return ss.str();
}

bool FileSystem::WriteAllText(const fs::path& path, std::string_view text, std::string* error) {
    return WriteText(path, text, TextFileWriter::Mode::Truncate, error);
}

bool FileSystem::AppendAllText(const fs::path& path, std::string_view text, std::string* error) {
    return WriteText(path, text, TextFileWriter::Mode::Append, error);
}

bool FileSystem::MatchesPattern(std::string_view name, std::string_view pattern) {
    // Greedy matching with one back-track point: the last '*' seen.
    std::size_t n = 0, p = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Remembers the star and lets it cover nothing at first.
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last star takes one more character and matching resumes behind it.
            // For "aab" and "*ab", the first try fails at the second a; the star then covers the
            // first a and the rest fits.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Pattern characters left over mean no match: "log" fits "log*" but not "log?".
    return p == pattern.size();
}

}  // namespace Kiva
