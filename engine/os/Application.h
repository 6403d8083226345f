#pragma once
// Application-wide settings and facts. Main thread only, except the read-only
// path getters, which other threads (the run log writer) may call once the
// paths are set.
#include <filesystem>
#include <string>

namespace Kiva {

enum class ThreadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

class Application {
public:
    // Writable per-user folder; defaults to $XDG_DATA_HOME/tavo (or ~/.local/share/tavo).
    // Tests set their own temporary folder. The getter creates the folder on its
    // first call after the path was set.
    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(const std::filesystem::path& path);

    // Root of the game's data (content/ of the source tree by default).
    static const std::filesystem::path& contentPath();
    static void SetContentPath(const std::filesystem::path& path);
    // Read-only data shipped with the application: contentPath()/"StreamingAssets"
    // unless set.
    static std::filesystem::path streamingAssetsPath();
    static void SetStreamingAssetsPath(const std::filesystem::path& path);

    static std::string platform();       // "Linux", or what a test set
    static void SetPlatform(std::string name);
    static bool IsAndroid() { return platform() == "Android"; }
    static const std::string& version(); // application version text, "1.0" by default
    static void SetVersion(std::string version);
    static bool IsDebugBuild();

    static bool IsQuitting();
    // Requests the frame loop to stop after the current frame; the quit hooks run then.
    static void Quit();
    static bool QuitRequested();
    static void ResetQuit();  // a new run in one process; called by the engine's start and shutdown

    static int targetFrameRate();  // -1: platform default
    static void SetTargetFrameRate(int fps);
    static ThreadPriority backgroundLoadingPriority();
    static void SetBackgroundLoadingPriority(ThreadPriority p);
    static int sleepTimeout();     // -1 never sleep, -2 system setting (default)
    static void SetSleepTimeout(int t);
    static int qualityLevel();
    static void SetQualityLevel(int level);

    // Set by the frame loop around the quit hooks.
    static void SetQuitting(bool quitting);
};

}  // namespace Kiva
