#pragma once
// FileSystem: the few folder and file operations the framework needs, with
// failures reported as a false result and a readable message, never thrown.
//
// Names and patterns are compared byte for byte (case-sensitive). Text is
// written as UTF-8 without a byte-order mark; invalid UTF-8 is replaced.
// Any thread; the operations touch only what their arguments name.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/os/DateTime.h"

namespace Kiva {

struct FileEntry {
    std::filesystem::path path;  // folder / name
    std::string name;            // the file name alone
    DateTime lastWriteTimeUtc;
    // Birth time where the file system records it, else the last status change.
    DateTime creationTimeUtc;
};

class FileSystem {
public:
    static bool DirectoryExists(const std::filesystem::path& path);
    static bool FileExists(const std::filesystem::path& path);

    // Creates `path` and any missing parents; true when it exists afterwards.
    static bool CreateDirectory(const std::filesystem::path& path, std::string* error = nullptr);

    // The regular files directly inside `folder` (no sub-folders) whose names
    // match `pattern`, in no particular order. False when the folder cannot
    // be read; `out` then holds nothing.
    static bool ListFiles(const std::filesystem::path& folder, std::string_view pattern, std::vector<FileEntry>& out,
                          std::string* error = nullptr);

    // Deletes one file; a missing file is a failure.
    static bool DeleteFile(const std::filesystem::path& path, std::string* error = nullptr);

    // The whole file as bytes; nullopt when it cannot be opened.
    static std::optional<std::string> ReadAllBytes(const std::filesystem::path& path);

    // Replaces the file's content with `text` (creating the file).
    static bool WriteAllText(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);
    // Adds `text` at the end of the file (creating the file).
    static bool AppendAllText(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);

    // Wildcard match of a file name: '*' any run of characters (also none),
    // '?' exactly one; every other character stands for itself.
    static bool MatchesPattern(std::string_view name, std::string_view pattern);
};

}  // namespace Kiva
