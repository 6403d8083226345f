#pragma once
// StringExt: clean-ups of texts (UTF-8). "White space" is every Unicode
// white-space character (ASCII blanks and controls \t\n\v\f\r, NEL, NBSP,
// the Unicode space, line and paragraph separators). Any thread.
#include <optional>
#include <string>
#include <string_view>

namespace Zu::Vantor {

class StringExt {
public:
    // None when `str` is absent or empty, else `str`.
    static std::optional<std::string_view> EmptyAsNull(std::optional<std::string_view> str);
    // None when `str` is absent, empty or only white space, else `str`.
    static std::optional<std::string_view> WhiteSpaceAsNull(std::optional<std::string_view> str);
    // `name` without the engine's clone markers: when it contains "(", every
    // "(Clone)" is removed, then every "(<decimal digits>)"; white space is
    // then trimmed from both ends in every case. "Item (1)(Clone)" -> "Item".
    static std::string TrimKivaObjName(std::string_view name);
    // `str` without white space at either end.
    static std::string_view Trim(std::string_view str);
};

}  // namespace Zu::Vantor
