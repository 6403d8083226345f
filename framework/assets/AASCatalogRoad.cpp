// The asset system's catalogue road: catalogue initialisation with a time-out,
// update checks and updates, remote content bundles and location queries.
// Nothing in the game's start-up takes it.
#include <set>
#include <string>

#include "engine/assets/RemoteCatalogue.h"
#include "engine/os/Time.h"
#include "framework/assets/AAS.h"

namespace Zu::Vantor::AASystem {

namespace {
// Supplies the word for the "Status: {0}" error text; a state other than success or failure reads
// "None".
const char* StatusName(Kiva::AssetStatus s) {
    switch (s) {
        case Kiva::AssetStatus::Succeeded: return "Succeeded";
        case Kiva::AssetStatus::Failed: return "Failed";
        default: return "None";
    }
}
}  // namespace

// Polls once per frame until the operation ends or the time runs out. An operation that is invalid
// from the start skips the loop and gives false.
Kiva::Task<bool> AAS::InitAddressable(float requestTimeOut) {
    Kiva::AssetOperation op = Kiva::AssetCatalogue::InitializeAsync();
    const double began = Kiva::Time::realTimeAsDouble();
    bool timedOut = false;
    while (op.IsValid() && !op.IsDone()) {
        if (Kiva::Time::realTimeAsDouble() - began > requestTimeOut) {
            timedOut = true;
            break;
        }
        co_await Kiva::Yield();
    }
    const bool ok = !timedOut && op.IsValid() && op.Error().empty() && op.Status() == Kiva::AssetStatus::Succeeded;
    if (ok) Kiva::RemoteCatalogue::Initialize();
    // Reached on success, failure and time-out alike, so the operation is released on every
    // outcome.
    Kiva::AssetCatalogue::Release(op);
    co_return ok;
}

Kiva::Task<std::optional<std::vector<std::string>>> AAS::CheckCatalogUpdate(float requestTimeOut) {
    Kiva::CatalogueOperation op = Kiva::RemoteCatalogue::CheckForCatalogUpdates();
    // A check that could not start returns no list, and unlike the failures below it is not
    // logged.
    if (!op.IsValid()) co_return std::nullopt;
    const double began = Kiva::Time::realTimeAsDouble();
    std::string error;
    while (!op.IsDone()) {
        if (Kiva::Time::realTimeAsDouble() - began > requestTimeOut) {
            error = Kiva::FormatIndexed("CAN NOT Succeed within checkTimeOut: {0}", requestTimeOut);
            break;
        }
        co_await Kiva::Yield();
    }
    // The operation's own error and status are consulted only if no time-out was recorded, since a
    // timed-out operation has not finished.
    if (error.empty()) {
        if (!op.Error().empty())
            error = op.Error();
        else if (op.Status() != Kiva::AssetStatus::Succeeded)
            error = Kiva::FormatIndexed("Status: {0}", StatusName(op.Status()));
    }
    if (!error.empty()) {
        LogError("CheckForCatalogUpdates failed: " + error);
        op.Release();
        co_return std::nullopt;
    }
    // The ids are copied out before the release. An empty list means the check worked and found no
    // updates; only nullopt means failure.
    std::vector<std::string> ids = op.CatalogIds();
    op.Release();
    co_return ids;
}

Kiva::Task<std::vector<Kiva::LocatorPtr>> AAS::UpdateCatalogs(std::vector<std::string> catalogs) {
    // There is no time limit here: the task stays suspended for as long as the operation runs.
    Kiva::CatalogueOperation op = Kiva::RemoteCatalogue::UpdateCatalogs(catalogs);
    while (op.IsValid() && !op.IsDone()) co_await Kiva::Yield();
    std::vector<Kiva::LocatorPtr> result = op.Locators();
    op.Release();
    co_return result;
}

std::shared_ptr<std::vector<Kiva::LocationPtr>> AAS::GetRemoteBundleLocations(
    const std::vector<Kiva::LocatorPtr>* locators, std::shared_ptr<std::vector<Kiva::LocationPtr>> into) {
    if (!locators) return nullptr;
    auto target = into ? std::move(into) : std::make_shared<std::vector<Kiva::LocationPtr>>();
    // Identity is the address of the location object, so a bundle shared by many keys is taken
    // once.
    std::set<const Kiva::ResourceLocation*> taken;
    const auto take = [&](const Kiva::LocationPtr& loc) {
        if (IsResourceLocatorRemoteBundle(loc) && taken.insert(loc.get()).second) target->push_back(loc);
    };
    for (const auto& locator : *locators) {
        if (!locator) continue;
        for (const auto& key : locator->keys()) {
            std::vector<Kiva::LocationPtr> found;
            locator->Locate(key, {}, found);
            for (const auto& loc : found) {
                // A location with dependencies contributes those and not itself. If asset A needs
                // remote bundles X and Y, and asset B needs Y, the result is X, Y.
                if (loc->dependencies.empty())
                    take(loc);
                else
                    for (const auto& dep : loc->dependencies) take(dep);
            }
        }
    }
    return target;
}

bool AAS::IsResourceLocatorRemoteBundle(const Kiva::LocationPtr& location) {
    // The test runs on the id that InternalIdOf returns, not on a field of the location. A null
    // location gives false.
    return location && location->kind == Kiva::ResourceKind::Bundle &&
           Kiva::RemoteCatalogue::IsRemotePath(Kiva::RemoteCatalogue::InternalIdOf(*location));
}

Kiva::Task<int> AAS::DownloadRemoteBundles(std::shared_ptr<const std::vector<Kiva::LocationPtr>> bundleLocations,
                                           LocationCallback onStart, ProgressCallback onProgress,
                                           FinishCallback onFinish) {
    if (!bundleLocations) co_return -1;
    // A float, so that the overall progress below is a fraction. An empty list never enters the
    // loop, so nothing is divided by zero and the result is 0.
    const float count = static_cast<float>(bundleLocations->size());
    int index = 0, ok = 0;
    std::vector<Kiva::CatalogueOperation> kept;
    for (const auto& location : *bundleLocations) {
        Kiva::CatalogueOperation op = Kiva::RemoteCatalogue::LoadBundle(location);
        // Every operation is kept until the last bundle has finished; none is released while later
        // ones are still loading.
        kept.push_back(op);
        if (onStart) onStart(location);
        if (onProgress) {
            while (op.IsValid() && !op.IsDone()) {
                // Bundles load one after another and weigh the same whatever their size. With 4
                // bundles, the second one (index 1) at 0.5 gives (0.5 + 1) / 4 = 0.375.
                onProgress(location, op.PercentComplete(), (op.PercentComplete() + index) / count);
                co_await Kiva::Yield();
            }
            // Sent for a failed bundle too, so overall progress still ends at 1; onFinish tells
            // whether the bundle succeeded.
            onProgress(location, 1.0f, (index + 1) / count);
        } else {
            while (op.IsValid() && !op.IsDone()) co_await Kiva::Yield();
        }
        const bool good = op.IsValid() && op.Status() == Kiva::AssetStatus::Succeeded;
        if (good) ++ok;
        if (onFinish) onFinish(location, good);
        ++index;
    }
    // Released in reverse order of loading, after all the callbacks have run.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) it->Release();
    co_return ok;
}

std::int64_t AAS::ComputeLocationDataSize(const Kiva::LocationPtr& location) {
    // A result of 0 can mean that the size is unknown, not only that there is nothing to load.
    if (!location || !location->hasSizeData()) return 0;
    return Kiva::RemoteCatalogue::ComputeSize(*location);
}

std::string AAS::EvaluateKey(const CatalogKey& key) {
    // A null evaluator gives an empty key, which GetResourceLocations answers with false.
    if (const auto* e = std::get_if<std::shared_ptr<const Kiva::IKeyEvaluator>>(&key)) return *e ? (*e)->RuntimeKey() : std::string();
    return std::get<std::string>(key);
}

bool AAS::GetResourceLocations(const CatalogKey& key, std::string_view typeName, std::vector<Kiva::LocationPtr>& locations) {
    // Cleared before any early return, so old entries never remain when the answer is false.
    locations.clear();
    const std::string runtimeKey = EvaluateKey(key);
    const auto& locators = Kiva::RemoteCatalogue::Locators();
    if (runtimeKey.empty() || locators.empty()) return false;
    bool answered = false, merged = false;
    std::vector<Kiva::LocationPtr> first;
    std::vector<Kiva::LocationPtr> set;  // first's order, then new ones, each once
    std::set<const Kiva::ResourceLocation*> seen;
    for (const auto& locator : locators) {
        std::vector<Kiva::LocationPtr> found;
        if (!locator->Locate(runtimeKey, typeName, found)) continue;
        if (!answered) {
            answered = true;
            // A single answering locator's list is handed back unchanged, repeats included.
            // Merging starts only when a second one answers.
            first = found;
            continue;
        }
        // The first list is folded in once, ahead of the newcomers, which keeps its order: A, B
        // followed by B, C becomes A, B, C.
        if (!merged) {
            merged = true;
            for (const auto& l : first)
                if (seen.insert(l.get()).second) set.push_back(l);
        }
        for (const auto& l : found)
            if (seen.insert(l.get()).second) set.push_back(l);
    }
    locations = merged ? set : first;
    // True means that some locator knew the key.
    return answered;
}

std::string AAS::ResolveInternalId(const std::string& id) { return Kiva::RemoteCatalogue::ResolveInternalId(id); }

const Kiva::RemoteCatalogue::InternalIdTransform& AAS::PathTransformFunc() { return Kiva::RemoteCatalogue::internalIdTransform(); }

void AAS::SetPathTransformFunc(Kiva::RemoteCatalogue::InternalIdTransform transform) {
    Kiva::RemoteCatalogue::SetInternalIdTransform(std::move(transform));
}

}  // namespace Zu::Vantor::AASystem
