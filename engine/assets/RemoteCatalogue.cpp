/*
 * Keeps a set of JSON catalogues that map keys to content locations, refreshes them over HTTP and
 * downloads content bundles into a disk cache. Initialize fills the set from shipped and then
 * cached files. A check, update or bundle request creates a shared operation state, starts its
 * HTTP requests and joins the running list; Pump polls that list once per frame and applies the
 * results when every request of an operation has ended. Callers hold handles on the same state, so
 * they see its progress and outcome. Everything shared lives in the one State behind S().
 */
#include "engine/assets/RemoteCatalogue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Md5.h"
#include "engine/core/Services.h"
#include "engine/net/HttpRequest.h"
#include "engine/os/Application.h"
#include "engine/os/FileSystem.h"

namespace Kiva {

namespace fs = std::filesystem;

// What a running operation does next, polled by Pump.
struct CatalogueOperationState {
    enum class Kind { Check, Update, Bundle } kind = Kind::Check;
    // Cleared by Release and Reset. Pump then skips the operation, so its results are never
    // applied, and the handles read as empty.
    bool valid = true;
    bool done = false;
    AssetStatus status = AssetStatus::None;
    std::string error;
    float percent = 0.0f;
    std::vector<std::string> catalogIds;
    std::vector<LocatorPtr> locators;
    // Work in flight: one request per catalogue (check, update) or the bundle.
    struct Step {
        std::string catalogId;
        std::shared_ptr<HttpRequest> request;
    };
    // Stays empty when there is nothing to fetch. A check or update without steps succeeds at its
    // next pump; a bundle operation without steps has already been finished by LoadBundle.
    std::vector<Step> steps;
    LocationPtr bundle;
    // Where the download is written. It lies in the same folder as the final file, so completing
    // the bundle is a plain rename.
    fs::path bundleTemp;

    // Ends the operation for good: Pump skips it from here on and drops it from the running list.
    // The percentage becomes 1 on failure too, so only the status tells success.
    void Finish(bool ok, std::string why = {}) {
        done = true;
        status = ok ? AssetStatus::Succeeded : AssetStatus::Failed;
        error = std::move(why);
        percent = 1.0f;
    }
};

namespace {

// An empty hashUrl leaves the catalogue out of update checks, and an empty url makes
// UpdateCatalogs skip it with a warning.
struct CatalogueInfo {
    LocatorPtr locator;
    std::string hashUrl;
    std::string url;
    std::string hash;  // of the copy in use
};

struct State {
    std::vector<CatalogueInfo> catalogues;
    std::vector<LocatorPtr> locators;
    std::map<std::string, std::string> variables;
    RemoteCatalogue::InternalIdTransform transform;
    std::vector<std::shared_ptr<CatalogueOperationState>> running;
};

State& S() {
    static State s;
    return s;
}

// Locators() hands out a reference to this list, so it must be rebuilt after every change to the
// catalogues. A caller iterating over it must not add or update a catalogue meanwhile.
void RebuildLocatorList() {
    S().locators.clear();
    for (const auto& c : S().catalogues) S().locators.push_back(c.locator);
}

// A name usable inside the cache folders: relative, no "..", no backslash.
bool IsSafeCacheName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    if (fs::path(name).is_absolute()) return false;
    // Compares whole path components: "a/../b" is refused, while "a..b" passes.
    for (const auto& part : fs::path(name))
        if (part == "..") return false;
    return true;
}

// The hash is part of the file name, so new content under the same key gets a new cache entry: key
// "ui" with hash "ab1" gives "ui_ab1". The older file stays until the download cache is cleared.
std::string CacheNameOf(const ResourceLocation& loc) {
    return loc.hash.empty() ? loc.primaryKey : loc.primaryKey + "_" + loc.hash;
}

std::string Md5Hex(const std::string& bytes) { return Md5::ToHex(Md5::Compute(std::string_view(bytes))); }

// Parses one catalogue; null with `error` set when the file is not valid.
std::shared_ptr<CatalogueInfo> Parse(const std::string& text, std::string& error) {
    // With exceptions switched off, bad JSON comes back as a discarded value, which the next line
    // tests.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    // An absent or null member counts as fine and leaves `out` untouched; only a value of another
    // kind gives false. Callers that need the text must also test for empty, as locatorId does.
    auto textOf = [&](const nlohmann::json& o, const char* name, std::string& out) {
        auto it = o.find(name);
        if (it == o.end() || it->is_null()) return true;
        if (!it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    // Everything is built aside and handed back only when the whole document has passed, so a
    // refused catalogue leaves the one in use as it was.
    auto info = std::make_shared<CatalogueInfo>();
    std::string locatorId;
    if (!textOf(j, "locatorId", locatorId) || locatorId.empty()) {
        error = "missing locatorId";
        return nullptr;
    }
    auto locator = std::make_shared<ResourceLocator>(locatorId);
    if (!textOf(j, "hashUrl", info->hashUrl) || !textOf(j, "url", info->url)) {
        error = "hashUrl and url must be text";
        return nullptr;
    }
    auto locs = j.find("locations");
    if (locs == j.end() || !locs->is_array()) {
        error = "locations must be an array";
        return nullptr;
    }
    // Two passes: locations first, then their dependencies by key.
    std::map<std::string, std::shared_ptr<ResourceLocation>> byKey;
    std::vector<std::pair<std::shared_ptr<ResourceLocation>, std::vector<std::string>>> made;
    for (const auto& e : *locs) {
        if (!e.is_object()) {
            error = "a location is not an object";
            return nullptr;
        }
        auto loc = std::make_shared<ResourceLocation>();
        std::string kind;
        if (!textOf(e, "internalId", loc->internalId) || !textOf(e, "kind", kind) || !textOf(e, "type", loc->typeName) ||
            !textOf(e, "hash", loc->hash)) {
            error = "a location field of the wrong kind";
            return nullptr;
        }
        // A missing kind means an asset; any text other than "bundle" or "asset" is refused just
        // below.
        loc->kind = kind == "bundle" ? ResourceKind::Bundle : ResourceKind::Asset;
        if (kind != "bundle" && kind != "asset" && !kind.empty()) {
            error = "unknown location kind " + kind;
            return nullptr;
        }
        if (auto sz = e.find("size"); sz != e.end() && !sz->is_null()) {
            // Only JSON integers pass: 10 is accepted, 10.0 is a floating-point value and is
            // refused.
            if (!sz->is_number_integer() || sz->get<std::int64_t>() < 0) {
                error = "size must be a non-negative integer";
                return nullptr;
            }
            loc->size = sz->get<std::int64_t>();
        }
        auto keys = e.find("keys");
        if (keys == e.end() || !keys->is_array() || keys->empty()) {
            error = "a location without keys";
            return nullptr;
        }
        for (const auto& k : *keys) {
            if (!k.is_string()) {
                error = "a key is not text";
                return nullptr;
            }
            const std::string key = k.get<std::string>();
            // The first key names the location in messages and in its cache file name; the later
            // ones are only aliases for look-up.
            if (loc->primaryKey.empty()) loc->primaryKey = key;
            locator->Add(key, loc);
            // emplace keeps the earlier entry, so when two locations share a key, a dependency on
            // that key means the first one in the document. Locate still returns both.
            byKey.emplace(key, loc);
        }
        // LoadBundle, Pump and IsCached join this name onto the download folder without testing it
        // again, so the test belongs here. It has to follow the key loop, which sets primaryKey.
        if (loc->kind == ResourceKind::Bundle && !IsSafeCacheName(CacheNameOf(*loc))) {
            error = "the bundle " + loc->primaryKey + " would be cached outside the cache folder";
            return nullptr;
        }
        std::vector<std::string> deps;
        if (auto d = e.find("dependencies"); d != e.end() && !d->is_null()) {
            if (!d->is_array()) {
                error = "dependencies must be an array";
                return nullptr;
            }
            for (const auto& x : *d) {
                if (!x.is_string()) {
                    error = "a dependency is not text";
                    return nullptr;
                }
                deps.push_back(x.get<std::string>());
            }
        }
        made.emplace_back(loc, std::move(deps));
    }
    // Runs after all locations are known, so a dependency may name one that stands later in the
    // document, by any of its keys.
    for (auto& [loc, deps] : made) {
        for (const auto& key : deps) {
            auto it = byKey.find(key);
            if (it == byKey.end()) {
                error = "unknown dependency " + key;
                return nullptr;
            }
            loc->dependencies.push_back(it->second);
        }
    }
    info->locator = locator;
    // Taken over the exact text, so a change of white space alone also counts as a new catalogue.
    info->hash = Md5Hex(text);
    return info;
}

// Catalogues are identified by locatorId. A known one is overwritten in place and keeps its
// position in Locators(); a new one goes to the end.
void Replace(std::shared_ptr<CatalogueInfo> info) {
    auto& list = S().catalogues;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const CatalogueInfo& c) { return c.locator->locatorId() == info->locator->locatorId(); });
    if (it != list.end())
        *it = *info;
    else
        list.push_back(*info);
    RebuildLocatorList();
}

// The pointer goes into the catalogues vector, so it must not be kept across a Replace, which may
// grow the vector.
CatalogueInfo* Find(const std::string& id) {
    for (auto& c : S().catalogues)
        if (c.locator->locatorId() == id) return &c;
    return nullptr;
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

// ResourceLocator --------------------------------------------------------------

void ResourceLocator::Add(const std::string& key, LocationPtr location) {
    // keys_ lists a key once, while entries_ keeps one pair per key and location, so several
    // locations can share a key.
    if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) keys_.push_back(key);
    entries_.emplace_back(key, std::move(location));
}

bool ResourceLocator::Locate(std::string_view key, std::string_view typeName, std::vector<LocationPtr>& out) const {
    bool any = false;
    for (const auto& [k, loc] : entries_) {
        if (k != key) continue;
        // The type filters only when both sides name one: a location without a type matches every
        // request, and an empty typeName matches every location.
        if (!typeName.empty() && !loc->typeName.empty() && loc->typeName != typeName) continue;
        // Results are appended in the order they were added, and `out` is not cleared, so a caller
        // can gather from several locators.
        out.push_back(loc);
        any = true;
    }
    return any;
}

// CatalogueOperation -----------------------------------------------------------

bool CatalogueOperation::IsValid() const { return state_ && state_->valid; }
// False for a released operation as well, so a loop that waits for done must also test IsValid or
// it may never end.
bool CatalogueOperation::IsDone() const { return IsValid() && state_->done; }
AssetStatus CatalogueOperation::Status() const { return IsValid() ? state_->status : AssetStatus::None; }
const std::string& CatalogueOperation::Error() const {
    // The getter returns a reference, so an invalid handle needs an object that outlives the call.
    static const std::string none;
    return IsValid() ? state_->error : none;
}
float CatalogueOperation::PercentComplete() const { return IsValid() ? state_->percent : 0.0f; }
const std::vector<std::string>& CatalogueOperation::CatalogIds() const {
    static const std::vector<std::string> none;
    return IsValid() ? state_->catalogIds : none;
}
const std::vector<LocatorPtr>& CatalogueOperation::Locators() const {
    static const std::vector<LocatorPtr> none;
    return IsValid() ? state_->locators : none;
}
// The state is shared, so every handle on this operation becomes invalid, not just this one.
void CatalogueOperation::Release() {
    if (state_) state_->valid = false;
}

// RemoteCatalogue --------------------------------------------------------------

void RemoteCatalogue::Initialize() {
    // The shipped files must be read first: a cached catalogue with the same locatorId then
    // replaces its shipped copy. A refused file is logged and the rest still load, so a bad cached
    // copy leaves the shipped one in use.
    std::vector<FileEntry> shipped;
    FileSystem::ListFiles(Application::contentPath() / "Catalogs", "*.json", shipped);
    for (const auto& f : shipped) {
        auto text = FileSystem::ReadAllBytes(f.path);
        if (text) AddCatalogue(*text, f.path.string());
    }
    // Cached updates win over what shipped.
    std::vector<FileEntry> cached;
    FileSystem::ListFiles(cacheFolder(), "catalog_*.json", cached);
    for (const auto& f : cached) {
        auto text = FileSystem::ReadAllBytes(f.path);
        if (text) AddCatalogue(*text, f.path.string());
    }
}

void RemoteCatalogue::Reset() {
    // Handles keep their state alive after the list is dropped, so it must be marked invalid
    // before the state is replaced.
    for (auto& op : S().running) op->valid = false;
    // Also forgets the variables and the internal id transform, which must be set again before
    // further use.
    S() = State{};
}

void RemoteCatalogue::RegisterService() {
    Services::Register({"remote-catalogue", [] { Services::AddFrameHook(FramePhase::FrameStart, "RemoteCatalogue::Pump", &Pump); },
                        &Reset});
}

bool RemoteCatalogue::AddCatalogue(const std::string& text, const std::string& origin) {
    std::string error;
    auto info = Parse(text, error);
    if (!info) {
        Log::Error("RemoteCatalogue: " + origin + " refused: " + error);
        return false;
    }
    Replace(info);
    return true;
}

const std::vector<LocatorPtr>& RemoteCatalogue::Locators() { return S().locators; }

CatalogueOperation RemoteCatalogue::CheckForCatalogUpdates() {
    auto op = std::make_shared<CatalogueOperationState>();
    op->kind = CatalogueOperationState::Kind::Check;
    for (const auto& c : S().catalogues) {
        if (c.hashUrl.empty()) continue;
        op->steps.push_back({c.locator->locatorId(), Http::Get(ResolveInternalId(c.hashUrl), HttpOptions{30.0, {}, {}})});
    }
    // Pump puts its hook to sleep when nothing is running, so each new operation must join the
    // list and wake the hook, or it would never be polled.
    S().running.push_back(op);
    Services::WakeFrameHook(FramePhase::FrameStart, &RemoteCatalogue::Pump);
    return CatalogueOperation(op);
}

CatalogueOperation RemoteCatalogue::UpdateCatalogs(const std::vector<std::string>& catalogIds) {
    auto op = std::make_shared<CatalogueOperationState>();
    op->kind = CatalogueOperationState::Kind::Update;
    for (const auto& id : catalogIds) {
        // An unknown id is only warned about and skipped; it does not make the operation fail.
        const CatalogueInfo* c = Find(id);
        if (!c || c->url.empty()) {
            Log::Warning("RemoteCatalogue: no updatable catalogue named " + id);
            continue;
        }
        op->steps.push_back({id, Http::Get(ResolveInternalId(c->url), HttpOptions{60.0, {}, {}})});
    }
    S().running.push_back(op);
    Services::WakeFrameHook(FramePhase::FrameStart, &RemoteCatalogue::Pump);
    return CatalogueOperation(op);
}

CatalogueOperation RemoteCatalogue::LoadBundle(const LocationPtr& location) {
    auto op = std::make_shared<CatalogueOperationState>();
    op->kind = CatalogueOperationState::Kind::Bundle;
    op->bundle = location;
    S().running.push_back(op);
    Services::WakeFrameHook(FramePhase::FrameStart, &RemoteCatalogue::Pump);
    if (!location || location->kind != ResourceKind::Bundle) {
        op->Finish(false, "not a content bundle");
    } else if (IsCached(*location)) {
        op->Finish(true);  // delivered at the next pump like any completion
    } else {
        const std::string id = InternalIdOf(*location);
        if (!IsRemotePath(id)) {
            op->Finish(false, "the bundle " + location->primaryKey + " is neither cached nor remote: " + id);
        } else {
            // The ".part" name keeps an unfinished download from passing as cached, since IsCached
            // looks for the final name only. Pump renames the file once it is complete and its
            // hash has matched.
            op->bundleTemp = downloadFolder() / (CacheNameOf(*location) + ".part");
            op->steps.push_back({location->primaryKey, Http::Get(id, HttpOptions{0.0, op->bundleTemp.string(), {}})});
        }
    }
    return CatalogueOperation(op);
}

void RemoteCatalogue::Pump() {
    // The operations that finish in one pump are erased at its end, so the hook goes to sleep on
    // the following frame.
    if (S().running.empty()) {  // the idle frame skips this hook until an operation starts
        Services::SleepFrameHook(FramePhase::FrameStart, &RemoteCatalogue::Pump);
        return;
    }
    auto running = S().running;  // operations may be started from completions
    for (auto& op : running) {
        if (!op->valid || op->done) continue;
        bool allDone = true;
        float sum = 0.0f;
        for (auto& st : op->steps) {
            allDone = allDone && st.request->isDone();
            sum += st.request->isDone() ? 1.0f : st.request->progress();
        }
        // The mean over the requests: with one finished and one at 0.5 it is (1 + 0.5) / 2 = 0.75.
        // No steps would divide by zero, hence the separate case.
        op->percent = op->steps.empty() ? 1.0f : sum / static_cast<float>(op->steps.size());
        if (!allDone) continue;
        switch (op->kind) {
            case CatalogueOperationState::Kind::Check: {
                std::string failures;
                for (auto& st : op->steps) {
                    // Looked up again because the catalogue may have been replaced since the
                    // request began; the comparison is with the copy in use now.
                    CatalogueInfo* c = Find(st.catalogId);
                    if (st.request->isNetworkError() || st.request->isHttpError()) {
                        failures += (failures.empty() ? "" : "; ") + st.catalogId + ": " + st.request->error();
                        continue;
                    }
                    // The served text must be the MD5 of the catalogue file, written as Md5::ToHex
                    // writes it. Trim drops the line end that such files often carry.
                    if (c && Trim(st.request->body()) != c->hash) op->catalogIds.push_back(st.catalogId);
                }
                // One failed request fails the check as a whole, yet catalogIds still names the
                // catalogues found to have changed.
                op->Finish(failures.empty(), failures);
                break;
            }
            case CatalogueOperationState::Kind::Update: {
                std::string failures;
                for (auto& st : op->steps) {
                    if (st.request->isNetworkError() || st.request->isHttpError()) {
                        failures += (failures.empty() ? "" : "; ") + st.catalogId + ": " + st.request->error();
                        continue;
                    }
                    const std::string text = st.request->body();
                    std::string error;
                    auto info = Parse(text, error);
                    // The reply must carry the id that was asked for; otherwise it would replace
                    // or add some other catalogue.
                    if (!info || info->locator->locatorId() != st.catalogId) {
                        failures += (failures.empty() ? "" : "; ") + st.catalogId + ": refused: " +
                                    (info ? "another locator id" : error);
                        continue;
                    }
                    FileSystem::CreateDirectory(cacheFolder());
                    // The "catalog_" prefix and ".json" ending match the pattern Initialize scans
                    // for, which is how an update survives a restart.
                    FileSystem::WriteAllText(cacheFolder() / ("catalog_" + st.catalogId + ".json"), text);
                    FileSystem::WriteAllText(cacheFolder() / ("catalog_" + st.catalogId + ".hash"), info->hash);
                    // Takes effect for each catalogue at once, so those that succeeded stay
                    // updated even when another one fails the operation.
                    Replace(info);
                    op->locators.push_back(info->locator);
                }
                op->Finish(failures.empty(), failures);
                break;
            }
            case CatalogueOperationState::Kind::Bundle: {
                // There is always a request here: LoadBundle finishes a bundle operation at once
                // when it starts none, and finished ones are skipped above.
                auto& req = op->steps.front().request;
                if (req->isNetworkError() || req->isHttpError()) {
                    std::error_code ec;
                    // The error_code form does not throw, so a failed download that left no file
                    // behind causes no trouble.
                    fs::remove(op->bundleTemp, ec);
                    op->Finish(false, req->error());
                    break;
                }
                // A location without a hash is accepted as downloaded. With one, the whole file is
                // read back and compared before it gets its final name.
                if (!op->bundle->hash.empty()) {
                    auto bytes = FileSystem::ReadAllBytes(op->bundleTemp);
                    if (!bytes || Md5Hex(*bytes) != op->bundle->hash) {
                        std::error_code ec;
                        fs::remove(op->bundleTemp, ec);
                        op->Finish(false, "the bundle " + op->bundle->primaryKey + " does not match its hash");
                        break;
                    }
                }
                std::error_code ec;
                fs::rename(op->bundleTemp, downloadFolder() / CacheNameOf(*op->bundle), ec);
                op->Finish(!ec, ec ? ec.message() : std::string());
                break;
            }
        }
    }
    auto& list = S().running;
    // Works on the live list, not on the copy taken above, so operations started meanwhile stay.
    // Handles keep a finished state readable after it is dropped here.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& op) { return op->done || !op->valid; }), list.end());
}

void RemoteCatalogue::SetVariable(const std::string& name, const std::string& value) { S().variables[name] = value; }

// Replaces each "{name}" that has a variable; with V = "x", "{V}/b" becomes "x/b". Inserted values
// are not scanned again, so a variable cannot refer to another.
std::string RemoteCatalogue::ResolveInternalId(const std::string& id) {
    std::string out;
    out.reserve(id.size());
    for (std::size_t i = 0; i < id.size();) {
        if (id[i] == '{') {
            const auto close = id.find('}', i);
            if (close != std::string::npos) {
                auto it = S().variables.find(id.substr(i + 1, close - i - 1));
                if (it != S().variables.end()) {
                    out += it->second;
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unknown or unclosed brace is copied as it stands and the scan goes on one character
        // later, so "{a{V}" still becomes "{ax".
        out += id[i++];
    }
    return out;
}

void RemoteCatalogue::SetInternalIdTransform(InternalIdTransform transform) { S().transform = std::move(transform); }
const RemoteCatalogue::InternalIdTransform& RemoteCatalogue::internalIdTransform() { return S().transform; }

std::string RemoteCatalogue::InternalIdOf(const ResourceLocation& location) {
    // A transform takes over completely: variables are then replaced only if it calls
    // ResolveInternalId itself. The catalogues' own url and hashUrl never pass through it.
    return S().transform ? S().transform(location) : ResolveInternalId(location.internalId);
}

bool RemoteCatalogue::IsRemotePath(const std::string& id) { return id.rfind("https://", 0) == 0 || id.rfind("http://", 0) == 0; }

std::int64_t RemoteCatalogue::ComputeSize(const ResourceLocation& location) {
    // This is the amount still to download, so a cached bundle counts as 0 whatever its size.
    if (!location.hasSizeData() || IsCached(location)) return 0;
    return location.size;
}

// Catalogues and bundles have separate folders, so clearing the downloads keeps the updated
// catalogues.
fs::path RemoteCatalogue::cacheFolder() { return Application::persistentDataPath() / "com.kiva.catalogcache"; }
fs::path RemoteCatalogue::downloadFolder() { return Application::persistentDataPath() / "com.kiva.downloadcache"; }

bool RemoteCatalogue::IsCached(const ResourceLocation& location) {
    // Only the presence of the file is tested; its content was compared with the hash, if there is
    // one, before it got this name.
    return location.kind == ResourceKind::Bundle && FileSystem::FileExists(downloadFolder() / CacheNameOf(location));
}

void RemoteCatalogue::ClearDownloadCache() {
    std::error_code ec;
    // Removes finished bundles and ".part" files alike. A folder that does not exist is not an
    // error.
    fs::remove_all(downloadFolder(), ec);
    if (ec) Log::Warning("RemoteCatalogue: cannot clear the download cache: " + ec.message());
}

}  // namespace Kiva
