#pragma once
// RemoteCatalogue: catalogues of content that lives on content servers —
// locators answering keys with resource locations, remote content bundles
// fetched into a download cache, and catalogue updates.
//
// A catalogue file (JSON):
//   {"locatorId": "remote",
//    "hashUrl": "https://cdn/.../catalog_remote.hash",   (optional: update checks)
//    "url":     "https://cdn/.../catalog_remote.json",   (optional: where updates come from)
//    "locations": [
//      {"keys": ["ui"], "internalId": "{AAS.remoteCDNRoot}/ui.bundle", "kind": "bundle",
//       "size": 1234, "hash": "<md5 hex of the bundle>"},
//      {"keys": ["Assets/ABAsset/UI/X.tmpl"], "internalId": "Assets/ABAsset/UI/X.tmpl",
//       "kind": "asset", "type": "SceneObject", "dependencies": ["ui"]} ]}
// "{name}" in an internal id is replaced by the variable of that name
// (SetVariable). Downloaded catalogues are data: a location whose cache name
// would leave the cache folder ("..", an absolute path, a backslash) is
// refused, and so is the whole file.
//
// Updated catalogues are kept in the cache folder as catalog_<id>.json and
// catalog_<id>.hash and preferred over the shipped copy at Initialize.
// Bundles are fetched over HTTPS only (see engine/net/HttpRequest.h), checked
// against their hash when one is given, and cached by key and hash.
//
// Main thread only; operations complete on the main thread, polled by their
// owners frame by frame.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetCatalogue.h"

namespace Kiva {

enum class ResourceKind { Asset, Bundle };

struct ResourceLocation {
    std::string primaryKey;
    std::string internalId;  // as written; see RemoteCatalogue::ResolveInternalId
    ResourceKind kind = ResourceKind::Asset;
    std::string typeName;    // the asset type an asset location holds ("" for any)
    std::vector<std::shared_ptr<const ResourceLocation>> dependencies;
    std::int64_t size = -1;  // bytes of a bundle; -1 when the data carries no size
    std::string hash;        // MD5 hex of a bundle, "" when unknown

    bool hasSizeData() const { return size >= 0; }
};
using LocationPtr = std::shared_ptr<const ResourceLocation>;

// A key that computes the runtime key it stands for.
class IKeyEvaluator {
public:
    virtual ~IKeyEvaluator() = default;
    virtual std::string RuntimeKey() const = 0;
};

class ResourceLocator {
public:
    explicit ResourceLocator(std::string id) : id_(std::move(id)) {}
    // Adds `location` under `key` (a key may carry several locations).
    void Add(const std::string& key, LocationPtr location);
    const std::string& locatorId() const { return id_; }
    const std::vector<std::string>& keys() const { return keys_; }
    // Locations of `key`, of `typeName` (empty: any type); false when none.
    bool Locate(std::string_view key, std::string_view typeName, std::vector<LocationPtr>& out) const;

private:
    std::string id_;
    std::vector<std::string> keys_;                           // in file order, each once
    std::vector<std::pair<std::string, LocationPtr>> entries_;  // key → location
};
using LocatorPtr = std::shared_ptr<const ResourceLocator>;

// The state of one catalogue operation (update check, catalogue update,
// bundle load). Values share the state; Release makes it invalid.
struct CatalogueOperationState;
class CatalogueOperation {
public:
    CatalogueOperation() = default;
    bool IsValid() const;
    bool IsDone() const;
    AssetStatus Status() const;
    const std::string& Error() const;  // the failure's exception text, "" when none
    float PercentComplete() const;
    const std::vector<std::string>& CatalogIds() const;  // an update check's result
    const std::vector<LocatorPtr>& Locators() const;     // a catalogue update's result
    void Release();

    explicit CatalogueOperation(std::shared_ptr<CatalogueOperationState> s) : state_(std::move(s)) {}

private:
    std::shared_ptr<CatalogueOperationState> state_;
};

class RemoteCatalogue {
public:
    // Reads the shipped catalogue files (content folder, "Catalogs/*.json"),
    // each replaced by its cached update when one exists.
    static void Initialize();
    static void Reset();
    // The service: Pump at every FrameStart, Reset at shutdown.
    static void RegisterService();
    // Adds (or replaces, by locator id) a catalogue from JSON text; false with
    // an error line when the text is not a valid catalogue.
    static bool AddCatalogue(const std::string& text, const std::string& origin);
    static const std::vector<LocatorPtr>& Locators();

    static CatalogueOperation CheckForCatalogUpdates();
    static CatalogueOperation UpdateCatalogs(const std::vector<std::string>& catalogIds);
    static CatalogueOperation LoadBundle(const LocationPtr& location);
    // Frame loop: advances the running operations.
    static void Pump();

    // Internal ids -------------------------------------------------------------
    static void SetVariable(const std::string& name, const std::string& value);
    static std::string ResolveInternalId(const std::string& id);
    using InternalIdTransform = std::function<std::string(const ResourceLocation&)>;
    static void SetInternalIdTransform(InternalIdTransform transform);
    static const InternalIdTransform& internalIdTransform();
    // The transform when set, else ResolveInternalId of the location's id.
    static std::string InternalIdOf(const ResourceLocation& location);
    static bool IsRemotePath(const std::string& id);

    // Sizes and caches -----------------------------------------------------------
    // Bytes still to download: the size when not cached yet, 0 once cached.
    static std::int64_t ComputeSize(const ResourceLocation& location);
    static std::filesystem::path cacheFolder();     // updated catalogues
    static std::filesystem::path downloadFolder();  // downloaded bundles
    static bool IsCached(const ResourceLocation& location);
    static void ClearDownloadCache();
};

}  // namespace Kiva
