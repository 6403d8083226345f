#pragma once
// Numbered-placeholder formatting for log and display texts:
//
//   FormatIndexed("Miss UIWindowPool:{0} For AssetKey:{1}", pool, key)
//
// "{n}" is replaced by argument n as text: integers plainly, floating-point
// numbers in their shortest round-trip form ("1.5"), bools "True"/"False",
// text as is, anything else through its fmt::formatter. "{{" and "}}" are
// literal braces. A placeholder without an argument, and any malformed brace,
// stays as written. After ':' a numeric format may follow: F<n> fixed
// decimals, D<n> integer zero-padded to n digits, N<n> digit grouping with n
// decimals (F and N default to 2 decimals); other formats are ignored and
// the default text is used. Never throws; callable from any thread.
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace Kiva {

// One argument, converted for FormatIndexedArgs. Text arguments refer to the
// caller's characters (no copy), so an argument must not outlive its source.
struct FormatArgument {
    enum class Kind : std::uint8_t { Signed, Unsigned, Float, Double, Bool, Text };

    Kind kind = Kind::Text;
    bool hasOwned = false;  // text lives in `owned` (produced here) instead of `view`
    bool b = false;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0.0;
    std::string_view view;
    std::string owned;

    std::string_view Text() const { return hasOwned ? std::string_view(owned) : view; }

    template <class T>
    static FormatArgument Of(const T& value);
};

// Substitutes `args` into `pattern`; see the top of this file.
std::string FormatIndexedArgs(std::string_view pattern, std::span<const FormatArgument> args);

template <class... Args>
std::string FormatIndexed(std::string_view pattern, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatIndexedArgs(pattern, {});
    } else {
        const FormatArgument list[] = {FormatArgument::Of(args)...};
        return FormatIndexedArgs(pattern, std::span<const FormatArgument>(list, sizeof...(Args)));
    }
}

template <class T>
FormatArgument FormatArgument::Of(const T& value) {
    using D = std::remove_cvref_t<T>;
    FormatArgument a;
    if constexpr (std::is_same_v<D, bool>) {
        a.kind = Kind::Bool;
        a.b = value;
    } else if constexpr (std::is_same_v<D, char>) {
        a.owned.assign(1, value);
        a.hasOwned = true;
    } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
        a.kind = Kind::Signed;
        a.i = static_cast<std::int64_t>(value);
    } else if constexpr (std::is_integral_v<D>) {
        a.kind = Kind::Unsigned;
        a.u = static_cast<std::uint64_t>(value);
    } else if constexpr (std::is_same_v<D, float>) {
        a.kind = Kind::Float;
        a.d = static_cast<double>(value);
    } else if constexpr (std::is_floating_point_v<D>) {
        a.kind = Kind::Double;
        a.d = static_cast<double>(value);
    } else if constexpr (std::is_enum_v<D> && !fmt::is_formattable<D>::value) {
        return Of(static_cast<std::underlying_type_t<D>>(value));
    } else if constexpr (std::is_pointer_v<std::decay_t<T>> && std::is_convertible_v<std::decay_t<T>, const char*>) {
        const char* p = value;
        if (p) a.view = p;
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        a.view = std::string_view(value);
    } else {
        static_assert(fmt::is_formattable<D>::value, "FormatIndexed: argument type has no text form");
        try {
            a.owned = fmt::format("{}", value);
        } catch (const std::exception&) {
            a.owned = "?";
        }
        a.hasOwned = true;
    }
    return a;
}

}  // namespace Kiva
