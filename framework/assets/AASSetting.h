#pragma once
// AASSetting: the asset system's settings file — the content build's folder on
// the content servers and the list of CDN roots to fetch it from.
//
// File: a JSON object {DevelopCode, Platform, BundleVersion, BundleVersionCode,
// ResVersion, CDNRoots} written indented as UTF-8 without byte-order mark, at
// "AAS/<platform name>/AASSetting.json" ("AASSetting-debug.json" in debug builds).
//
// Records come only from reading a settings file or copying one (the
// constructor is private). A CDN root carries no trailing slash.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/Utf8Encoding.h"

namespace Zu::Vantor::AASystem {

class AASSetting {
public:
    // Bound on a blocking read of a URL; a read that takes longer fails.
    static constexpr double kReadTimeoutSeconds = 10.0;
    static constexpr Kiva::Utf8Encoding UTF8_NoBom_Encoding{false};

    std::string DevelopCode;
    std::string Platform;
    std::string BundleVersion;
    std::int32_t BundleVersionCode = 0;
    std::string ResVersion;
    std::vector<std::string> CDNRoots;

    AASSetting(const AASSetting&) = default;
    AASSetting& operator=(const AASSetting&) = default;
    virtual ~AASSetting() = default;

    // A path containing "://" is fetched (blocking, bounded by `timeoutSeconds`;
    // only a 200 answer counts); any other path is read from disk. Missing,
    // empty or unreadable text gives null; a parse failure is logged at
    // exception level and gives null.
    static std::shared_ptr<AASSetting> ReadSettingFromFile(const std::string& settingPath,
                                                          double timeoutSeconds = kReadTimeoutSeconds);
    // Writes indented JSON, creating the folder; false (nothing written) when
    // the path has no folder part or the write fails.
    static bool WriteSettingToFile(const std::string& settingPath, const AASSetting& setting);
    static std::string GetSettingFileName(bool debug);
    static std::string GetSaveFileRelativePath(const std::string& platformName, bool debug);
    // "OSX", "Windows", "iOS", "Android", else the engine's own platform name.
    static std::string GetRuntimePlatformName(const std::string& enginePlatform);
    static std::string GetRemoteBuildRoot() { return "ServerData"; }

    std::string CombineURLRelativeFolder() const;  // DevelopCode/Platform/BundleVersion
    virtual std::string ToString() const;           // BundleVersion-ResVersion(BundleVersionCode)
    virtual std::shared_ptr<AASSetting> Clone() const;

    std::string ToJson() const;
    static std::shared_ptr<AASSetting> FromJson(const std::string& text, std::string* error);

private:
    AASSetting() = default;
};

}  // namespace Zu::Vantor::AASystem
