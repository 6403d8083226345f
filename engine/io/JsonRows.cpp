/*
 * Converts single JSON values into row field types and words the errors for the table-reading
 * templates. Each reader checks the kind, and for numbers the range, before it writes the output,
 * so a failed read leaves the field as it was and puts the reason in `why`. The error builders
 * then add the row and member, and parser exceptions become a false return with a text.
 */
#include "engine/io/JsonRows.h"

#include <cmath>
#include <limits>

namespace Kiva {
namespace {

std::string Found(const nlohmann::json& v) { return std::string(", found ") + v.type_name(); }

// The parser stores non-negative integers as unsigned and negative ones as signed, and
// is_number_integer accepts both. The unsigned case must come first, since a value above the int64
// range would not survive get<std::int64_t>. 2147483647 passes and 2147483648 fails; 3.0 is a
// floating-point value and is refused too.
bool ReadInt(const nlohmann::json& v, std::int32_t& out) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max()) return false;
        out = static_cast<std::int32_t>(i);
        return true;
    }
    return false;
}

// Call only after ReadInt has failed: any integer seen here is then out of range. The library
// names every number kind "number", so 1.5 yields "expected an integer, found number".
std::string IntWhy(const nlohmann::json& v) {
    if (v.is_number_integer()) return "integer out of 32-bit range: " + v.dump();
    return "expected an integer" + Found(v);
}

}  // namespace

bool ReadJsonValue(const nlohmann::json& v, std::int32_t& out, std::string& why) {
    if (ReadInt(v, out)) return true;
    why = IntWhy(v);
    return false;
}

bool ReadJsonValue(const nlohmann::json& v, float& out, std::string& why) {
    if (!v.is_number()) {
        why = "expected a number" + Found(v);
        return false;
    }
    const double d = v.get<double>();
    // Checked before the conversion: a double outside float's range has no float value.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        why = "number out of 32-bit float range: " + v.dump();
        return false;
    }
    // Values in range may still lose precision: 16777217 becomes 16777216.
    out = static_cast<float>(d);
    return true;
}

bool ReadJsonValue(const nlohmann::json& v, std::string& out, std::string& why) {
    if (!v.is_string()) {
        why = "expected a string" + Found(v);
        return false;
    }
    out = v.get<std::string>();
    return true;
}

bool ReadJsonValue(const nlohmann::json& v, std::vector<std::int32_t>& out, std::string& why) {
    if (!v.is_array()) {
        why = "expected a list of integers" + Found(v);
        return false;
    }
    // Collected apart from `out`, so a bad element halfway leaves the caller's list untouched.
    std::vector<std::int32_t> list;
    list.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        std::int32_t n = 0;
        if (!ReadInt(v[i], n)) {
            // The index counts from zero. Null is no integer here, so [1, null] fails with
            // "element 1: expected an integer, found null".
            why = "element " + std::to_string(i) + ": " + IntWhy(v[i]);
            return false;
        }
        list.push_back(n);
    }
    out = std::move(list);
    return true;
}

bool ReadJsonValue(const nlohmann::json& v, std::vector<std::optional<std::int32_t>>& out, std::string& why) {
    if (!v.is_array()) {
        why = "expected a list of integers" + Found(v);
        return false;
    }
    std::vector<std::optional<std::int32_t>> list;
    list.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        // A null keeps its place as an empty entry, so later indexes still match the document: [1,
        // null, 3] gives three entries with the middle one empty.
        if (v[i].is_null()) {
            list.emplace_back();
            continue;
        }
        std::int32_t n = 0;
        if (!ReadInt(v[i], n)) {
            why = "element " + std::to_string(i) + ": " + IntWhy(v[i]);
            return false;
        }
        list.emplace_back(n);
    }
    out = std::move(list);
    return true;
}

std::string JsonRowError(std::size_t row, std::string_view member, std::string_view why) {
    return "row " + std::to_string(row) + ", member \"" + std::string(member) + "\": " + std::string(why);
}

std::string JsonRowError(std::size_t row, std::string_view why) {
    return "row " + std::to_string(row) + ": " + std::string(why);
}

std::string JsonTableError(std::string_view why) { return "table: " + std::string(why); }

bool ParseJsonDocument(std::string_view text, nlohmann::json& doc, std::string& error) {
    try {
        doc = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        // Leaves a defined null document, whatever `doc` held before the call.
        doc = nullptr;
        return false;
    }
}

}  // namespace Kiva
