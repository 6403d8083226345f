#pragma once
// One column of a JSON-read row type: the member's name in the JSON object
// and the row field it fills.
//
// A row type lists its columns once, in declaration order, from a static
// function, so that the reader (engine/JsonRows.h) and code that walks the
// columns by name share one table:
//
//     struct ItemRow {
//         int ID = 0;
//         std::optional<float> Weight;
//         static constexpr auto JsonFields() {
//             return std::tuple{Kiva::JsonField{"ID", &ItemRow::ID},
//                               Kiva::JsonField{"Weight", &ItemRow::Weight}};
//         }
//     };
//
// Supported field types: std::int32_t, float, std::string, std::optional of
// std::int32_t or float, std::vector<std::int32_t> and
// std::vector<std::optional<std::int32_t>>.
#include <tuple>

namespace Kiva {

template <class Row, class V>
struct JsonField {
    using RowType = Row;
    using ValueType = V;

    const char* name;  // exact JSON member name
    V Row::*member;
};

template <class Row, class V>
JsonField(const char*, V Row::*) -> JsonField<Row, V>;

// Calls f(field) for every column of Row, in declaration order.
template <class Row, class F>
constexpr void ForEachJsonField(F&& f) {
    std::apply([&](const auto&... field) { (f(field), ...); }, Row::JsonFields());
}

}  // namespace Kiva
