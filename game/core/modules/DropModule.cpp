/*
 * Spreads a number of weighted random trials over rows and reports how many fell on each, using
 * running weight sums and a search on them.
 */
#include "game/core/modules/DropModule.h"

#include <algorithm>
#include <chrono>

#include "game/core/Game.h"
#include "game/core/modules/ItemModule.h"

namespace Tavo::Game {

DropModule::DropModule() : _random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())) {}

void DropModule::Init() {
    GameModuleBase::Init();
    _itemModule = Game::Instance()->GetModule<ItemModule>();
}

std::size_t DropModule::RowOfDraw(const std::vector<long long>& cumulative, long long r) {
    // lower_bound: an exact match takes that index, else the first greater.
    return static_cast<std::size_t>(std::lower_bound(cumulative.begin(), cumulative.end(), r) - cumulative.begin());
}

// Weights 10, 0, 30 give sums 10, 10, 40: a draw of 10 counts for row 0, 11 for row 2. Draws start
// at 1, so a zero-weight row is never hit, even in first place. Weights must not be negative,
// since the search needs ascending sums.
std::vector<int> DropModule::CalculateWeightedResults(const std::vector<std::vector<int>>& weightConfig, int trials) {
    std::vector<long long> cumulative;
    long long total = 0;
    for (const auto& row : weightConfig) {
        total += row.size() > 1 ? row[1] : 0;
        cumulative.push_back(total);
    }
    std::vector<int> counts(weightConfig.size(), 0);
    if (total <= 0) return counts;
    std::uniform_int_distribution<long long> draw(1, total);
    for (int i = 0; i < trials; ++i) {
        const std::size_t row = RowOfDraw(cumulative, draw(_random));
        if (row < counts.size()) ++counts[row];
    }
    return counts;
}

}  // namespace Tavo::Game
