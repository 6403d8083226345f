#pragma once
// Reads configuration tables: a JSON document whose top level is an array of
// row objects, each member filling the row field of the same (exact) name.
//
// - A member that is absent or null leaves its field as the row was
//   default-constructed (an optional stays empty, a list empty, a number 0).
// - Integers are signed 32-bit JSON integers; floats accept any JSON number
//   (integer literals included) and are stored as 32-bit floats.
// - A value of the wrong kind, a row that is no object or a document that is
//   no array fails the whole table; the error text names the row index and
//   the member.
// - Members that no field names are ignored; rows keep the document's order.
//
// Row types describe their columns with Kiva::JsonField (engine/JsonField.h).
// Pure functions: nothing is logged, the caller reports the error text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/JsonField.h"

namespace Kiva {

// Value readers: true on success; on a wrong kind `why` tells what was found.
// `v` is never null here (null members are skipped before).
bool ReadJsonValue(const nlohmann::json& v, std::int32_t& out, std::string& why);
bool ReadJsonValue(const nlohmann::json& v, float& out, std::string& why);
bool ReadJsonValue(const nlohmann::json& v, std::string& out, std::string& why);
bool ReadJsonValue(const nlohmann::json& v, std::vector<std::int32_t>& out, std::string& why);
bool ReadJsonValue(const nlohmann::json& v, std::vector<std::optional<std::int32_t>>& out, std::string& why);

template <class V>
bool ReadJsonValue(const nlohmann::json& v, std::optional<V>& out, std::string& why) {
    V inner{};
    if (!ReadJsonValue(v, inner, why)) return false;
    out = std::move(inner);
    return true;
}

// "row 3, member \"Atk\": <why>"
std::string JsonRowError(std::size_t row, std::string_view member, std::string_view why);
// "row 3: <why>"
std::string JsonRowError(std::size_t row, std::string_view why);
// "table: <why>"
std::string JsonTableError(std::string_view why);
// Parses `text` into `doc`; on a syntax error sets `error` to the parser's text.
bool ParseJsonDocument(std::string_view text, nlohmann::json& doc, std::string& error);

// Reads an already parsed document. On success replaces `rows` and returns
// true; on failure leaves `rows` empty, sets `error` and returns false.
template <class Row>
bool ReadJsonDocumentRows(const nlohmann::json& table, std::vector<Row>& rows, std::string& error) {
    rows.clear();
    if (!table.is_array()) {
        error = JsonTableError(std::string("expected an array of rows, found ") + table.type_name());
        return false;
    }
    std::vector<Row> out;
    out.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const nlohmann::json& object = table[i];
        if (!object.is_object()) {
            error = JsonRowError(i, std::string("expected an object, found ") + object.type_name());
            return false;
        }
        Row row{};
        const bool ok = std::apply(
            [&](const auto&... field) {
                return ([&](const auto& f) {
                    auto it = object.find(f.name);
                    if (it == object.end() || it->is_null()) return true;
                    std::string why;
                    if (ReadJsonValue(*it, row.*(f.member), why)) return true;
                    error = JsonRowError(i, f.name, why);
                    return false;
                }(field) && ...);
            },
            Row::JsonFields());
        if (!ok) return false;
        out.push_back(std::move(row));
    }
    rows = std::move(out);
    return true;
}

// Parses `text` and reads it as ReadJsonDocumentRows does; a syntax error fails with the parser's text.
template <class Row>
bool ReadJsonRows(std::string_view text, std::vector<Row>& rows, std::string& error) {
    rows.clear();
    nlohmann::json doc;
    if (!ParseJsonDocument(text, doc, error)) return false;
    return ReadJsonDocumentRows(doc, rows, error);
}

}  // namespace Kiva
