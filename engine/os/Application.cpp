/*
 * Keeps the process-wide settings in one lazily built state object that the static functions read
 * and write. The path functions take a mutex; the persistent and content paths get their defaults
 * on the first read unless a setter ran before. The two quit flags are atomics, and the remaining
 * settings are plain fields without a lock. The path getters that return a reference hand out the
 * stored object itself, so a setter must not run while another thread still uses one.
 */
#include "engine/os/Application.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"

namespace Kiva {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDataFolderName = "tavo";

// An empty or relative XDG_DATA_HOME is skipped, so that variable cannot tie the folder to the
// working directory. With only HOME=/home/a the result is /home/a/.local/share/tavo; with neither
// variable it falls back to the temporary folder.
fs::path DefaultPersistentDataPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / kDataFolderName;
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / kDataFolderName;
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    return (ec ? fs::path("/tmp") : tmp) / kDataFolderName;
}

// The build-time folder wins; otherwise the path depends on the working directory at the first
// contentPath() call, which caches it, so a later change of directory has no effect.
fs::path DefaultContentPath() {
#ifdef TAVO_CONTENT_DIR
    return fs::path(TAVO_CONTENT_DIR);
#else
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return (ec ? fs::path(".") : cwd) / "content";
#endif
}

struct AppState {
    std::mutex pathMutex;  // guards the lazy defaults and the folder creation
    bool persistentSet = false;
    // True once creation was attempted for the current path, even if it failed.
    bool persistentCreated = false;
    fs::path persistent;
    bool contentSet = false;
    fs::path content;
    fs::path streaming;  // empty: below the content folder

    std::string platform = "Linux";
    std::string version = "1.0";
    // Separate from quitRequested: Quit() raises only the request, while SetQuitting() alone can
    // raise this one.
    std::atomic<bool> quitting{false};
    std::atomic<bool> quitRequested{false};
    int targetFrameRate = -1;
    ThreadPriority backgroundPriority = ThreadPriority::Normal;
    int sleepTimeout = -2;
    int qualityLevel = 0;
};

AppState& State() {
    static AppState* state = new AppState();  // never destroyed: the log writer may read paths at exit
    return *state;
}

}  // namespace

// The getter creates the folder on its first call after the path was set
// (failures are logged once as a warning; writers then report their own errors).
const fs::path& Application::persistentDataPath() {
    AppState& s = State();
    std::string failure;
    {
        std::lock_guard lock(s.pathMutex);
        if (!s.persistentSet) {
            s.persistent = DefaultPersistentDataPath();
            s.persistentSet = true;
        }
        if (!s.persistentCreated) {
            // Set before the attempt, so a failure is neither retried nor logged again until a new
            // path is set.
            s.persistentCreated = true;
            std::error_code ec;
            fs::create_directories(s.persistent, ec);
            if (ec) failure = s.persistent.string() + ": " + ec.message();
        }
    }
    // Logged outside the lock: a log listener may read the path itself.
    if (!failure.empty()) Log::Warning("Application: cannot create the persistent data folder " + failure);
    return s.persistent;
}

void Application::SetPersistentDataPath(const fs::path& path) {
    AppState& s = State();
    std::lock_guard lock(s.pathMutex);
    s.persistent = path;
    s.persistentSet = true;
    // Makes the next getter call create the new folder, and warn again if that fails.
    s.persistentCreated = false;
}

const fs::path& Application::contentPath() {
    AppState& s = State();
    std::lock_guard lock(s.pathMutex);
    // A flag rather than an emptiness test, so an empty path given to SetContentPath() is kept.
    if (!s.contentSet) {
        s.content = DefaultContentPath();
        s.contentSet = true;
    }
    return s.content;
}

void Application::SetContentPath(const fs::path& path) {
    AppState& s = State();
    std::lock_guard lock(s.pathMutex);
    s.content = path;
    s.contentSet = true;
}

fs::path Application::streamingAssetsPath() {
    {
        AppState& s = State();
        std::lock_guard lock(s.pathMutex);
        // Returns from an inner scope so that the lock is released before contentPath() below,
        // which takes the same non-recursive mutex and would otherwise deadlock.
        if (!s.streaming.empty()) return s.streaming;
    }
    return contentPath() / "StreamingAssets";
}

void Application::SetStreamingAssetsPath(const fs::path& path) {
    AppState& s = State();
    std::lock_guard lock(s.pathMutex);
    // An empty path restores the default below the content folder.
    s.streaming = path;
}

std::string Application::platform() { return State().platform; }
void Application::SetPlatform(std::string name) { State().platform = std::move(name); }
const std::string& Application::version() { return State().version; }
void Application::SetVersion(std::string version) { State().version = std::move(version); }

bool Application::IsDebugBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

bool Application::IsQuitting() { return State().quitting.load(); }
void Application::Quit() { State().quitRequested.store(true); }
bool Application::QuitRequested() { return State().quitRequested.load(); }
void Application::ResetQuit() {
    State().quitRequested.store(false);
    State().quitting.store(false);
}
void Application::SetQuitting(bool quitting) { State().quitting.store(quitting); }

int Application::targetFrameRate() { return State().targetFrameRate; }
// Zero and negative rates all become -1, the platform default: 0 gives -1, 60 stays 60.
void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps <= 0 ? -1 : fps; }
ThreadPriority Application::backgroundLoadingPriority() { return State().backgroundPriority; }
void Application::SetBackgroundLoadingPriority(ThreadPriority p) { State().backgroundPriority = p; }
int Application::sleepTimeout() { return State().sleepTimeout; }
void Application::SetSleepTimeout(int t) { State().sleepTimeout = t; }
int Application::qualityLevel() { return State().qualityLevel; }
// Negative levels become 0; there is no upper limit here.
void Application::SetQualityLevel(int level) { State().qualityLevel = level < 0 ? 0 : level; }

}  // namespace Kiva
