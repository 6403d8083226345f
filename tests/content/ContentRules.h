#pragma once

// Checks over a content folder. Each returns one readable line per problem
// and an empty list for sound content; nothing throws.

#include "tests/content/ContentSet.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Tavo::ContentTest {

// Registered ids of the combat registry: only these skills and buffs can be
// created by the game.
bool IsRegisteredSkill(int id);
bool IsRegisteredBuff(int id);

// Keys the game looks up in the string table "QPRXTable".
const std::vector<std::string>& LookedUpStringKeys();

// Units the shop offers by fixed id during the tutorial battle.
const std::vector<int>& FixedShopOffers();

// Columns, references between rows, registry ids, per-stage and per-wave
// rows, shop prices, public settings, the string table and the settings
// asset: what any content set must satisfy for the game to run it.
Findings CheckConsistency(const ContentSet& content);

// What this game's code expects of its own data beyond references: the
// tutorial stage and boards, the ids the code names (starting units, talent
// swaps and unlocks, terrain rows), the talent track and the stage ladder.
Findings CheckDesign(const ContentSet& content);

// Load findings followed by the consistency findings of the folder.
Findings CheckContentFolder(const std::filesystem::path& root);

}  // namespace Tavo::ContentTest
