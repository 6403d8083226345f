/*
 * Turns an item stack into a JSON object and back, reading into a temporary stack so that a failed
 * read leaves the caller's object untouched.
 */
#include "game/core/modules/BaseItemData.h"

#include <limits>

namespace Tavo::Game {
namespace {

bool ReadInt(const nlohmann::ordered_json& j, const char* name, std::int32_t& out) {
    auto it = j.find(name);
    if (it == j.end()) return true;  // absent members keep their default
    if (!it->is_number_integer()) return false;
    // Read as 64 bits first, so 2147483648 fails the range check instead of wrapping to a negative
    // count.
    const auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

}  // namespace

nlohmann::ordered_json BaseItemData::ToJson() const {
    nlohmann::ordered_json j;
    j["ItemId"] = ItemId;
    j["ItemCount"] = ItemCount;
    j["Quality"] = Quality;
    return j;
}

// Missing members stay 0, so an empty object is accepted.
bool BaseItemData::FromJson(const nlohmann::ordered_json& j, BaseItemData& out) {
    if (!j.is_object()) return false;
    BaseItemData d;
    if (!ReadInt(j, "ItemId", d.ItemId) || !ReadInt(j, "ItemCount", d.ItemCount) || !ReadInt(j, "Quality", d.Quality))
        return false;
    out = d;
    return true;
}

}  // namespace Tavo::Game
