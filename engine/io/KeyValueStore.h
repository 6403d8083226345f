#pragma once
// The engine's persistent preferences: text, integer and float values by key.
//
// Values live in memory; Save writes every change to disk in one SQLite
// transaction, so a crash during Save leaves either the old or the new values.
// The host calls Save when the application pauses; the frame loop also saves
// when the application quits. An unreadable store is reported at error level
// and replaced by an empty one: the file is renamed to "<file>.corrupt".
//
// Every value keeps the kind it was set with; a getter of another kind gives
// its default (GetInt on a text value returns defaultValue).
//
// Main thread only.
#include <filesystem>
#include <string>
#include <string_view>

namespace Kiva {

class KeyValueStore {
public:
    // Opens (or reopens) the store file. Without an explicit call the store
    // opens "prefs.db" in Application::persistentDataPath() on first use.
    static void Open(const std::filesystem::path& file);
    // Drops the in-memory state without saving (tests simulate a restart with it).
    static void Close();
    static std::filesystem::path filePath();

    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes pending changes; returns false (and logs an error) when the disk write failed.
    static bool Save();
};

}  // namespace Kiva
