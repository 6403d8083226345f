#pragma once
// The text source through which ConfigManager fetches its tables: loads a
// game path ("Json/UnitTable.json") as a text asset from the remote asset
// tree (AssetLoaderUtil, so "Assets/ABAssetRemote/Json/UnitTable.json") and
// delivers its text on the main thread when the load completes.
//
// A load that fails or finds no text asset is logged at error level as
// "<reason>path:<path>" and delivered as no text, so the table counts as
// failed.
#include "game/core/JsonDataLoader.h"

namespace Tavo::Game {

TableTextSource RemoteTableSource();

}  // namespace Tavo::Game
