/*
 * Converts the settings record to JSON text and back, and carries that text to and from storage.
 * Reading takes the text from a URL or from disk and passes it to FromJson, which hands its
 * failure reason back through a string for the reader to log. Writing goes the other way through
 * ToJson. The naming helpers build the relative path under which the file is kept and the folder
 * below a CDN root where a build is found.
 */
#include "framework/assets/AASSetting.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/net/HttpRequest.h"
#include "engine/os/FileSystem.h"

namespace Zu::Vantor::AASystem {

std::string AASSetting::GetSettingFileName(bool debug) { return debug ? "AASSetting-debug.json" : "AASSetting.json"; }

std::string AASSetting::GetSaveFileRelativePath(const std::string& platformName, bool debug) {
    return "AAS/" + platformName + "/" + GetSettingFileName(debug);
}

// The comparison is exact, including case: "WindowsPlayer" gives "Windows", but "windows" passes
// through unchanged.
std::string AASSetting::GetRuntimePlatformName(const std::string& enginePlatform) {
    if (enginePlatform == "OSXPlayer" || enginePlatform == "macOS" || enginePlatform == "OSX") return "OSX";
    if (enginePlatform == "WindowsPlayer" || enginePlatform == "Windows") return "Windows";
    if (enginePlatform == "IPhonePlayer" || enginePlatform == "iOS") return "iOS";
    if (enginePlatform == "Android") return "Android";
    return enginePlatform;
}

// The result has no slash at either end; GetReachableRemoteSetting adds both when it builds the
// URL.
std::string AASSetting::CombineURLRelativeFolder() const { return DevelopCode + "/" + Platform + "/" + BundleVersion; }

std::string AASSetting::ToString() const {
    return BundleVersion + "-" + ResVersion + "(" + std::to_string(BundleVersionCode) + ")";
}

// A derived class that does not override this gets a plain AASSetting copy without its own fields.
std::shared_ptr<AASSetting> AASSetting::Clone() const { return std::shared_ptr<AASSetting>(new AASSetting(*this)); }

std::string AASSetting::ToJson() const {
    // ordered_json writes members in the order they are added; the plain json type would sort them
    // by name.
    nlohmann::ordered_json j;
    j["DevelopCode"] = DevelopCode;
    j["Platform"] = Platform;
    j["BundleVersion"] = BundleVersion;
    j["BundleVersionCode"] = BundleVersionCode;
    j["ResVersion"] = ResVersion;
    j["CDNRoots"] = CDNRoots;
    return j.dump(4);
}

std::shared_ptr<AASSetting> AASSetting::FromJson(const std::string& text, std::string* error) {
    const auto fail = [&](const std::string& why) -> std::shared_ptr<AASSetting> {
        if (error) *error = why;
        return nullptr;
    };
    // The last argument turns parse exceptions off; bad text gives a discarded value instead,
    // which the next line tests.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail("AASSetting: the settings text is not JSON");
    if (!j.is_object()) return fail("AASSetting: the settings text is not a JSON object");
    std::shared_ptr<AASSetting> s(new AASSetting());
    // Absent members keep their defaults; a member of the wrong kind fails.
    const auto text_ = [&](const char* name, std::string& out) {
        auto it = j.find(name);
        // A JSON null counts as an absent member, here and for the two members below.
        if (it == j.end() || it->is_null()) return true;
        if (!it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    if (!text_("DevelopCode", s->DevelopCode) || !text_("Platform", s->Platform) ||
        !text_("BundleVersion", s->BundleVersion) || !text_("ResVersion", s->ResVersion))
        return fail("AASSetting: a text member holds another kind of value");
    if (auto it = j.find("BundleVersionCode"); it != j.end() && !it->is_null()) {
        if (!it->is_number_integer()) return fail("AASSetting: BundleVersionCode is not an integer");
        // Read at 64 bits so the range can be tested before narrowing: 2147483648 is refused
        // instead of wrapping to a negative code.
        const auto v = it->get<std::int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) return fail("AASSetting: BundleVersionCode is out of range");
        s->BundleVersionCode = static_cast<std::int32_t>(v);
    }
    if (auto it = j.find("CDNRoots"); it != j.end() && !it->is_null()) {
        if (!it->is_array()) return fail("AASSetting: CDNRoots is not an array");
        for (const auto& r : *it) {
            // One bad root fails the whole text; the roots gathered so far are dropped with the
            // record.
            if (!r.is_string()) return fail("AASSetting: a CDN root is not text");
            s->CDNRoots.push_back(r.get<std::string>());
        }
    }
    return s;
}

std::shared_ptr<AASSetting> AASSetting::ReadSettingFromFile(const std::string& settingPath, double timeoutSeconds) {
    std::string text;
    if (settingPath.find("://") != std::string::npos) {
        auto req = Kiva::Http::Get(settingPath, Kiva::HttpOptions{timeoutSeconds, {}, {}});
        req->Wait();
        if (req->isTimedOut()) {
            Kiva::Log::Warning("AASSetting: reading " + settingPath + " timed out after " + std::to_string(timeoutSeconds) + " s");
            return nullptr;
        }
        // Only the timeout above is logged here; other network failures and answers other than 200
        // return null silently.
        if (req->isNetworkError() || req->responseCode() != 200) return nullptr;
        text = req->body();
    } else {
        auto bytes = Kiva::FileSystem::ReadAllBytes(settingPath);
        if (!bytes) return nullptr;
        text = std::move(*bytes);
        // This comes before the empty test, so a file holding nothing but the mark counts as empty
        // and gives null without a log entry.
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // tolerate a byte-order mark
    }
    if (text.empty()) return nullptr;
    std::string error;
    auto s = FromJson(text, &error);
    if (!s) Kiva::Log::Exception(error + " (" + settingPath + ")");
    return s;
}

bool AASSetting::WriteSettingToFile(const std::string& settingPath, const AASSetting& setting) {
    const std::filesystem::path path(settingPath);
    if (path.parent_path().empty()) return false;
    if (!Kiva::FileSystem::CreateDirectory(path.parent_path())) return false;
    return Kiva::FileSystem::WriteAllText(path, setting.ToJson());
}

}  // namespace Zu::Vantor::AASystem
