#pragma once
// BaseItemData: an item stack — the unit of rewards, costs and inventory
// changes. In an inventory stack ItemCount is the amount held; in a change or
// a check it is the amount to add (negative: a cost).
#include <cstdint>

#include <nlohmann/json.hpp>

namespace Tavo::Game {

struct BaseItemData {
    std::int32_t ItemId = 0;
    std::int32_t ItemCount = 0;
    std::int32_t Quality = 0;

    BaseItemData() = default;
    BaseItemData(std::int32_t itemId, std::int32_t itemCount, std::int32_t quality)
        : ItemId(itemId), ItemCount(itemCount), Quality(quality) {}
    friend bool operator==(const BaseItemData&, const BaseItemData&) = default;

    // {"ItemId":..,"ItemCount":..,"Quality":..}
    nlohmann::ordered_json ToJson() const;
    // False when `j` is not such an object of 32-bit integers.
    static bool FromJson(const nlohmann::ordered_json& j, BaseItemData& out);
};

}  // namespace Tavo::Game
