#pragma once
// DropModule: a weighted random draw of drop counts (used by the level
// module's weapon-drawing count, which the game does not call).
#include <random>
#include <vector>

#include "game/core/GameModuleBase.h"

namespace Tavo::Game {

class ItemModule;

class DropModule : public GameModuleBase {
public:
    DropModule();

    void Init() override;
    // One count per row: how many of `trials` draws fell on that row. Element
    // 1 of each row is its weight; a row without one weighs 0. A total weight
    // of 0 or less draws nothing (all counts 0).
    std::vector<int> CalculateWeightedResults(const std::vector<std::vector<int>>& weightConfig, int trials);
    // Which row a draw r (1..total) falls on, by binary search of the
    // cumulative weights: the first whose sum reaches r.
    static std::size_t RowOfDraw(const std::vector<long long>& cumulative, long long r);
    void LoadConfigurations() {}
    void Seed(unsigned seed) { _random.seed(seed); }

private:
    ItemModule* _itemModule = nullptr;
    std::mt19937 _random;
};

}  // namespace Tavo::Game
