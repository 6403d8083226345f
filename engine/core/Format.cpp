/*
 * Scans a pattern once from left to right, copying literal text and replacing numbered
 * placeholders with converted arguments. Substitute finds each placeholder and hands its format
 * text to AppendArgument, which takes the integer, floating-point or plain path by the argument's
 * kind. Inserted text is not scanned again, so braces inside an argument stay literal. The
 * functions share no mutable state, and FormatIndexedArgs turns an exception into a fallback
 * result.
 */
#include "engine/core/Format.h"

#include <cctype>

namespace Kiva {
namespace {

constexpr int kMaxIndexDigits = 9;
constexpr int kMaxPrecision = 99;  // "F99"; larger requests are clamped
constexpr int kDefaultDecimals = 2;

struct NumericSpec {
    char letter = 0;  // 'F', 'D', 'N' or 0 (default text)
    int precision = -1;  // -1: none given
};

// Fills the result only after the whole text has been accepted, so "F2x" yields the default spec
// rather than F2. Lower-case letters work too.
NumericSpec ParseSpec(std::string_view spec) {
    NumericSpec out;
    if (spec.empty()) return out;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(spec[0])));
    if (letter != 'F' && letter != 'D' && letter != 'N') return out;
    int precision = -1;
    for (char c : spec.substr(1)) {
        if (c < '0' || c > '9') return out;
        precision = (precision < 0 ? 0 : precision) * 10 + (c - '0');
        // Clamping after each digit keeps the next multiplication from overflowing however long
        // the text is: "F1000" runs 1, 10, 100 clamped to 99, then 990 clamped to 99.
        if (precision > kMaxPrecision) precision = kMaxPrecision;
    }
    out.letter = letter;
    out.precision = precision;
    return out;
}

// Inserts "," between groups of three digits of the integer part.
std::string GroupDigits(const std::string& number) {
    std::size_t start = (!number.empty() && (number[0] == '-' || number[0] == '+')) ? 1 : 0;
    std::size_t end = start;
    while (end < number.size() && number[end] >= '0' && number[end] <= '9') ++end;
    std::size_t digits = end - start;
    // Text without leading digits, such as "inf" or "nan", also returns unchanged here.
    if (digits <= 3) return number;
    std::string out(number, 0, start);
    for (std::size_t k = 0; k < digits; ++k) {
        // A comma goes before digit k when a multiple of three digits remains: "1234567" gets one
        // at k = 1 (6 left) and one at k = 4 (3 left).
        if (k > 0 && (digits - k) % 3 == 0) out.push_back(',');
        out.push_back(number[start + k]);
    }
    out.append(number, end, std::string::npos);
    return out;
}

// Takes sign and magnitude apart so that zero padding lands between them: -5 with D3 becomes
// "005", then "-005".
void AppendInteger(std::string& out, bool negative, std::uint64_t magnitude, NumericSpec spec) {
    std::string digits = fmt::format("{}", magnitude);
    if (spec.letter == 'D' && spec.precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<std::size_t>(spec.precision) - digits.size(), '0');
    std::string number = negative ? "-" + digits : digits;
    // Grouping comes before the decimals are added. An integer has no fraction, so they are all
    // zeros: 1234 with N gives "1,234.00", and N0 leaves out the point as well.
    if (spec.letter == 'N') number = GroupDigits(number);
    if (spec.letter == 'F' || spec.letter == 'N') {
        int decimals = spec.precision < 0 ? kDefaultDecimals : spec.precision;
        if (decimals > 0) number.append(".").append(static_cast<std::size_t>(decimals), '0');
    }
    out.append(number);
}

// D has no meaning for floating-point values, so it falls through to the default text.
void AppendFloating(std::string& out, const FormatArgument& a, NumericSpec spec) {
    if (spec.letter == 'F' || spec.letter == 'N') {
        int decimals = spec.precision < 0 ? kDefaultDecimals : spec.precision;
        std::string number = fmt::format("{:.{}f}", a.d, decimals);
        out.append(spec.letter == 'N' ? GroupDigits(number) : number);
        return;
    }
    // Shortest text that reads back as the same value, of the argument's own width.
    if (a.kind == FormatArgument::Kind::Float) out.append(fmt::format("{}", static_cast<float>(a.d)));
    else out.append(fmt::format("{}", a.d));
}

// The spec affects numbers only; bools and text ignore it.
void AppendArgument(std::string& out, const FormatArgument& a, std::string_view specText) {
    NumericSpec spec = ParseSpec(specText);
    switch (a.kind) {
        case FormatArgument::Kind::Bool: out.append(a.b ? "True" : "False"); return;
        case FormatArgument::Kind::Text: out.append(a.Text()); return;
        case FormatArgument::Kind::Signed: {
            bool negative = a.i < 0;
            // Magnitude without overflow for INT64_MIN.
            std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(a.i) : static_cast<std::uint64_t>(a.i);
            AppendInteger(out, negative, magnitude, spec);
            return;
        }
        case FormatArgument::Kind::Unsigned: AppendInteger(out, false, a.u, spec); return;
        case FormatArgument::Kind::Float:
        case FormatArgument::Kind::Double: AppendFloating(out, a, spec); return;
    }
}

std::string Substitute(std::string_view pattern, std::span<const FormatArgument> args) {
    std::string out;
    out.reserve(pattern.size() + 16 * args.size());
    const std::size_t n = pattern.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t brace = pattern.find_first_of("{}", i);
        if (brace == std::string_view::npos) {
            out.append(pattern.substr(i));
            break;
        }
        out.append(pattern.substr(i, brace - i));
        i = brace;
        // Both characters must match, so "{{" yields one brace while "{}" goes on to the
        // placeholder parse and fails there for lack of digits. A lone "}" is copied as it is.
        const bool doubled = i + 1 < n && pattern[i + 1] == pattern[i];
        if (pattern[i] == '}' || doubled) {
            out.push_back(pattern[i]);
            i += doubled ? 2 : 1;
            continue;
        }

        // "{" digits [":" spec] "}"
        std::size_t j = i + 1;
        std::size_t index = 0;
        int digits = 0;
        // The bound lets a tenth digit through on purpose of the check below: digits then exceeds
        // the limit and the placeholder is rejected instead of being cut to nine digits.
        while (j < n && pattern[j] >= '0' && pattern[j] <= '9' && digits <= kMaxIndexDigits) {
            index = index * 10 + static_cast<std::size_t>(pattern[j] - '0');
            ++j;
            ++digits;
        }
        std::string_view spec;
        bool wellFormed = digits > 0 && digits <= kMaxIndexDigits;
        if (wellFormed && j < n && pattern[j] == ':') {
            // Stopping at either brace keeps a broken spec from swallowing the next placeholder:
            // in "{0:F{1}" the first part stays literal and "{1}" is still replaced.
            std::size_t close = pattern.find_first_of("{}", j + 1);
            if (close == std::string_view::npos || pattern[close] != '}') {
                wellFormed = false;
            } else {
                spec = pattern.substr(j + 1, close - j - 1);
                j = close;
            }
        }
        if (!wellFormed || j >= n || pattern[j] != '}') {
            out.push_back('{');  // not a placeholder: the brace stays, scanning goes on after it
            ++i;
            continue;
        }
        // Substitution happens only for an index within the arguments; otherwise the whole
        // placeholder is copied, spec included.
        if (index < args.size()) AppendArgument(out, args[index], spec);
        else out.append(pattern.substr(i, j + 1 - i));
        i = j + 1;
    }
    return out;
}

}  // namespace

std::string FormatIndexedArgs(std::string_view pattern, std::span<const FormatArgument> args) {
    try {
        return Substitute(pattern, args);
    } catch (...) {
        // Out of memory or a formatting failure: the pattern itself is the best text left.
        try {
            // Copying the pattern can itself run out of memory, hence the inner try; the empty
            // string needs no allocation.
            return std::string(pattern);
        } catch (...) {
            return {};
        }
    }
}

}  // namespace Kiva
