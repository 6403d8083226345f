#include "game/core/RemoteTableSource.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/AssetCatalogue.h"
#include "engine/Delegate.h"
#include "engine/TextAsset.h"

namespace Tavo::Game {
namespace {

// The remote asset tree's key of a game path that does not name a tree itself.
constexpr std::string_view kRemoteRoot = "Assets/ABAssetRemote/";

}  // namespace

TableTextSource RemoteTableSource() {
    return [](const std::string& path, std::function<void(std::optional<std::string>)> done) {
        Kiva::AssetOperation op = Kiva::AssetCatalogue::LoadAssetAsync<Kiva::TextAsset>(std::string(kRemoteRoot) + path);
        // The callback's identity only matters for removal, which never happens.
        auto deliver = std::make_shared<std::function<void(std::optional<std::string>)>>(std::move(done));
        op.AddCompleted(Kiva::Action<Kiva::AssetOperation>(deliver.get(), [deliver, path](Kiva::AssetOperation result) {
            const auto* text = result.ResultAs<Kiva::TextAsset>();
            if (result.Status() != Kiva::AssetStatus::Succeeded || text == nullptr) {
                const std::string why = result.Error().empty() ? "the table is no text asset " : result.Error() + " ";
                detail::LogTableError(why, path);
                (*deliver)(std::nullopt);
                return;
            }
            (*deliver)(text->text());
        }));
    };
}

}  // namespace Tavo::Game
