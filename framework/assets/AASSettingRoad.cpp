// The asset system's remote-settings road: the settings files, the probe for
// a CDN root that answers, and the cache clean-up.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/RemoteCatalogue.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/net/HttpRequest.h"
#include "engine/os/Application.h"
#include "engine/os/FileSystem.h"
#include "engine/os/Time.h"
#include "framework/assets/AAS.h"
#include "framework/assets/AASSetting.h"

namespace Zu::Vantor::AASystem {
namespace {

namespace fs = std::filesystem;

// What the settings functions share between calls. A null setting means it has not been read
// successfully yet, and an empty remoteCDNRoot means that no root has been chosen.
struct SettingRoad {
    std::shared_ptr<AASSetting> local;
    std::shared_ptr<AASSetting> remote;
    std::string remoteCDNRoot;
    std::string remoteRelativeFolder;
};

SettingRoad& Road() {
    // Built on first use, so it does not depend on the initialization order of statics in other
    // source files.
    static SettingRoad r;
    return r;
}

std::string RelativePath() {
    return AASSetting::GetSaveFileRelativePath(AASSetting::GetRuntimePlatformName(Kiva::Application::platform()),
                                               Kiva::Application::IsDebugBuild());
}

std::string OrUnknown(const std::string& s) { return s.empty() ? std::string("UnknownError") : s; }

// Shortens a number for log text. std::to_string gives six decimals, so 2.5 becomes "2.500000" and
// then "2.5". For 10, the zeros after the point go first and then the point itself; because the
// loop stops at the point, "10" keeps its own zero.
std::string FormatSeconds(float s) {
    std::string t = std::to_string(s);
    while (t.size() > 1 && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

}  // namespace

std::string AAS::pathLocalSetting() { return (Kiva::Application::streamingAssetsPath() / RelativePath()).string(); }
std::string AAS::pathRemoteSetting() { return (Kiva::Application::persistentDataPath() / RelativePath()).string(); }

// Only a successful read is kept. After a failure the pointer stays null and the next call reads
// the file again.
std::shared_ptr<AASSetting> AAS::localSetting() {
    if (!Road().local) Road().local = AASSetting::ReadSettingFromFile(pathLocalSetting());
    return Road().local;
}

std::shared_ptr<AASSetting> AAS::remoteSetting() {
    if (!Road().remote) Road().remote = AASSetting::ReadSettingFromFile(pathRemoteSetting());
    return Road().remote;
}

// Takes the first source that has a root: the chosen one, then the front of the saved remote
// setting's list, then the front of the local list. It may read both files on the way, and gives
// an empty string when none has a root.
std::string AAS::remoteCDNRoot() {
    if (!Road().remoteCDNRoot.empty()) return Road().remoteCDNRoot;
    if (auto r = remoteSetting(); r && !r->CDNRoots.empty()) return r->CDNRoots.front();
    if (auto l = localSetting(); l && !l->CDNRoots.empty()) return l->CDNRoots.front();
    return {};
}

void AAS::SetRemoteCDNRoot(std::string root) { Road().remoteCDNRoot = std::move(root); }
std::string AAS::remoteRelativeFolder() { return Road().remoteRelativeFolder; }
void AAS::SetRemoteRelativeFolder(std::string folder) { Road().remoteRelativeFolder = std::move(folder); }

void AAS::ResetSettingRoad() {
    Road().local.reset();
    Road().remote.reset();
    Road().remoteCDNRoot.clear();
}

// Tries the roots one at a time until one delivers a readable settings file, and returns that
// root, or nullopt when none does. The parameters are taken by value because the coroutine
// suspends, and references to a caller's temporaries could dangle by then.
Kiva::Task<std::optional<std::string>> AAS::GetReachableRemoteSetting(std::shared_ptr<AASSetting> aasSetting,
                                                                      float requestTimeOut,
                                                                      std::string pathToSaveDownload,
                                                                      bool saveRemoteSet) {
    if (!aasSetting || aasSetting->CDNRoots.empty()) {
        Kiva::Log::Error("AASSetting.CDNRoots Is Null or Empty.");
        co_return std::nullopt;
    }
    // Starts with a slash, which is why a root carries none at its end. DevelopCode "dev",
    // Platform "Android" and BundleVersion "1.2" give "/dev/Android/1.2/AASSetting.json" in a
    // release build.
    const std::string subUrl = "/" + aasSetting->CombineURLRelativeFolder() + "/" +
                               AASSetting::GetSettingFileName(Kiva::Application::IsDebugBuild());
    const fs::path savePath(pathToSaveDownload);
    if (savePath.parent_path().empty()) {
        Kiva::Log::Error(Kiva::FormatIndexed("AAS.pathRemoteSetting({0}) is INVALID", pathToSaveDownload));
        co_return std::nullopt;
    }
    Kiva::FileSystem::CreateDirectory(savePath.parent_path());

    // A copy, so the list and its count stay fixed across the suspensions below even if the shared
    // setting is changed meanwhile.
    const std::vector<std::string> roots = aasSetting->CDNRoots;
    const int count = static_cast<int>(roots.size());
    // A random start with wrap-around still visits each position once: with 3 roots and start 2,
    // the order is 2, 0, 1.
    const int start = Kiva::Random::Range(0, count);
    for (int i = 0; i < count; ++i) {
        const std::string url = roots[static_cast<std::size_t>((start + i) % count)] + subUrl;
        auto req = Kiva::Http::Get(url, Kiva::HttpOptions{0.0, pathToSaveDownload, {}});
        const double began = Kiva::Time::realTimeAsDouble();
        while (!req->isDone() && Kiva::Time::realTimeAsDouble() - began < requestTimeOut) co_await Kiva::Yield();
        // Asks the request rather than the clock, so one that finishes during the last wait still
        // counts as answered.
        if (!req->isDone()) {
            req->Abort();
            Kiva::Log::Warning(Kiva::FormatIndexed("Request SettingURL:{0}, TimeOut:{1}, Progress:{2}.", url,
                                                   FormatSeconds(requestTimeOut), FormatSeconds(req->progress())));
            continue;
        }
        if (req->isHttpError()) {
            Kiva::Log::Warning(Kiva::FormatIndexed("Request SettingURL:{0}, HttpError:{1}", url, OrUnknown(req->error())));
            continue;
        }
        if (req->isNetworkError()) {
            Kiva::Log::Warning(Kiva::FormatIndexed("Request SettingURL:{0}, NetworkError:{1}", url, OrUnknown(req->error())));
            continue;
        }
        if (!req->error().empty()) {
            Kiva::Log::Warning(Kiva::FormatIndexed("Request SettingURL:{0}, Error:{1}", url, req->error()));
            continue;
        }
        // An answer alone is not enough: the saved download must also parse as a setting,
        // otherwise the next root is tried.
        auto downloaded = AASSetting::ReadSettingFromFile(pathToSaveDownload);
        if (!downloaded) {
            LogError("Read Fail Remote Setting at Path: " + pathToSaveDownload + ", SettingURL:" + url + ".");
            continue;
        }
        // From here on remoteSetting() returns this record without reading the saved file.
        if (saveRemoteSet) Road().remote = downloaded;
        co_return roots[static_cast<std::size_t>((start + i) % count)];
    }
    std::string all;
    for (std::size_t k = 0; k < roots.size(); ++k) all += (k ? ", " : "") + roots[k];
    LogError("Request All URL:" + all + " Fail.");
    co_return std::nullopt;
}

// Chooses the CDN root in two stages: first it probes the roots of the local setting, then, if
// needed, those listed in the setting just downloaded. The caller gets no result; failures are
// logged, and remoteCDNRoot() falls back to the setting files when no root was chosen.
Kiva::Task<> AAS::InitSettingAsync(float requestTimeOut) {
    auto local = localSetting();
    if (!local) {
        LogError("Read Fail Local Setting at Path: " + pathLocalSetting());
        co_return;
    }
    // A timeout of zero or less skips the network altogether, without an error.
    if (requestTimeOut <= 0.0f || local->CDNRoots.empty()) co_return;
    // Downloads go to a side file, so the saved remote setting is not touched until a root has
    // answered and its file has been read.
    const std::string temp = pathRemoteSetting() + ".temp";
    auto root = co_await GetReachableRemoteSetting(local, requestTimeOut, temp, true);
    if (!root) {
        LogError("Fail to Request a Reachable CDNRoot in Local AASSetting.");
        co_return;
    }
    auto downloaded = AASSetting::ReadSettingFromFile(temp);
    if (!downloaded) {
        LogError(Kiva::FormatIndexed("Fail to Read Setting From FilePath: {0}.", temp));
        co_return;
    }
    const auto& listed = downloaded->CDNRoots;
    // The root that answered is kept if the downloaded setting still lists it. Say the local list
    // is A, B and A answers with a setting that lists only C: C is probed next and used if it
    // answers, otherwise A is used after all.
    if (std::find(listed.begin(), listed.end(), *root) != listed.end()) {
        Road().remoteCDNRoot = *root;
    } else {
        // Passing false leaves the first download as the cached remote setting. This probe uses
        // the same side file as the first.
        auto own = co_await GetReachableRemoteSetting(downloaded, requestTimeOut, temp, false);
        if (own) {
            Road().remoteCDNRoot = *own;
        } else {
            LogError("Fail to Request a Reachable CDNRoot in Remote AASSetting. Use Local CDNRoot: " + *root);
            Road().remoteCDNRoot = *root;
        }
    }
    std::error_code ec;
    // With an error code the copy reports failure instead of throwing; the root chosen above stays
    // in effect even if the file could not be saved.
    fs::copy_file(temp, pathRemoteSetting(), fs::copy_options::overwrite_existing, ec);
    if (ec) LogError("Fail to copy " + temp + " to " + pathRemoteSetting() + ": " + ec.message());
}

std::string AAS::catalogCacheFolder() { return Kiva::RemoteCatalogue::cacheFolder().string(); }

// Removes the file only; a remote setting already held in memory is served until ResetSettingRoad
// drops it.
void AAS::DeleteRemoteSettingCacheFile() {
    const std::string path = pathRemoteSetting();
    if (Kiva::FileSystem::FileExists(path)) Kiva::FileSystem::DeleteFile(path);
}

void AAS::DeleteRemoteCatalogCacheFile() {
    std::vector<Kiva::FileEntry> files;
    if (!Kiva::FileSystem::ListFiles(catalogCacheFolder(), "catalog_*", files)) return;
    // Sorting by name makes the deletion order independent of the order in which the listing
    // returns the files.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& f : files) {
        std::string path = f.path.string();
        for (char& c : path)
            if (c == '\\') c = '/';
        // A file that vanished since the listing is skipped; the rest still go.
        if (!Kiva::FileSystem::FileExists(path)) continue;
        Kiva::FileSystem::DeleteFile(path);
    }
}

// Clears three separate stores: downloaded content, catalogue files and the saved remote setting.
// The local setting file is not touched.
void AAS::ClearAllCacheFiles() {
    // Nothing to reclaim first: the engine frees unreferenced assets as their
    // last handle goes.
    Kiva::RemoteCatalogue::ClearDownloadCache();
    DeleteRemoteCatalogCacheFile();
    DeleteRemoteSettingCacheFile();
}

}  // namespace Zu::Vantor::AASystem
