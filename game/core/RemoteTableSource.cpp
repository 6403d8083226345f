/*
 * Adapts the asset loader's callback to the table loader's: one text, or nullopt, for each
 * completed load.
 */
#include "game/core/RemoteTableSource.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/assets/TextAsset.h"
#include "framework/assets/AssetLoaderUtil.h"

namespace Tavo::Game {

TableTextSource RemoteTableSource() {
    // The returned function holds no state; each call moves its own callback into the load.
    return [](const std::string& path, std::function<void(std::optional<std::string>)> done) {
        ::Game::Framework::AssetLoaderUtil::LoadAssetAsync<Kiva::TextAsset>(
            path,
            [done = std::move(done)](Kiva::TextAsset* asset, bool succ, const std::string& gamePath) {
                // Success alone is not enough, since the asset pointer is read below.
                if (!succ || asset == nullptr) {
                    // Named here, so the failed table's path shows before the load's rejection.
                    ::Game::Framework::detail::LogTableError("the table's text asset could not be loaded ", gamePath);
                    done(std::nullopt);
                    return;
                }
                done(asset->text());
            },
            /*isRemote=*/true);
    };
}

}  // namespace Tavo::Game
