/*
 * Trims UTF-8 text and strips clone markers from object names. Two helpers recognise a white-space
 * character by its bytes, one looking forward from an index and one backward from an end; Trim is
 * built on them, and both WhiteSpaceAsNull and TrimKivaObjName rely on Trim.
 */
#include "framework/base/StringExt.h"

#include <cctype>

namespace Zu::Vantor {

namespace {

// Byte length of the white-space character starting at s[i], or 0.
std::size_t WhiteSpaceAt(std::string_view s, std::size_t i) {
    // Reading past the end gives 0, which matches none of the bytes tested below, so a sequence
    // cut short is not taken for white space.
    const auto at = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    const unsigned c = at(0);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    if (c == 0xC2 && (at(1) == 0x85 || at(1) == 0xA0)) return 2;                      // NEL, NBSP
    if (c == 0xE1 && at(1) == 0x9A && at(2) == 0x80) return 3;                        // U+1680
    // The test up to 0x8A also lets through bytes below 0x80, which are not continuation bytes;
    // the return turns those into 0.
    if (c == 0xE2 && at(1) == 0x80 && (at(2) <= 0x8A || at(2) == 0xA8 || at(2) == 0xA9 || at(2) == 0xAF))
        return at(2) >= 0x80 ? 3 : 0;                                                 // U+2000..200A, 2028, 2029, 202F
    if (c == 0xE2 && at(1) == 0x81 && at(2) == 0x9F) return 3;                        // U+205F
    if (c == 0xE3 && at(1) == 0x80 && at(2) == 0x80) return 3;                        // U+3000
    return 0;
}

// Byte length of the white-space character ending at s[end - 1], or 0.
std::size_t WhiteSpaceBefore(std::string_view s, std::size_t end) {
    // Tries one, two, then three bytes back and accepts only a character that fills the whole
    // span. For E3 80 80 the first two tries start on a continuation byte and fail, and the third
    // matches.
    for (std::size_t len = 1; len <= 3 && len <= end; ++len)
        if (WhiteSpaceAt(s, end - len) == len) return len;
    return 0;
}

// The search resumes behind each match in the input, so text joined by a removal is not matched
// again. An empty pattern would never advance.
void EraseAll(std::string& s, std::string_view what) {
    std::string out;
    out.reserve(s.size());
    std::size_t from = 0;
    for (std::size_t at; (at = s.find(what, from)) != std::string::npos; from = at + what.size()) out.append(s, from, at - from);
    out.append(s, from, std::string::npos);
    s.swap(out);
}

// Removes every "(" digits ")" group, scanning left to right over the input
// once (a group formed only by a removal is kept, as with a regex replace).
void EraseNumberGroups(std::string& s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '(') {
            std::size_t j = i + 1;
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            // At least one digit is required, so "()" stays. In "A(12)(x)" the group "(12)" is
            // skipped, while the second "(" is copied as ordinary text.
            if (j > i + 1 && j < s.size() && s[j] == ')') {
                i = j + 1;
                continue;
            }
        }
        out += s[i++];
    }
    s.swap(out);
}

}  // namespace

std::optional<std::string_view> StringExt::EmptyAsNull(std::optional<std::string_view> str) {
    if (!str || str->empty()) return std::nullopt;
    return str;
}

std::optional<std::string_view> StringExt::WhiteSpaceAsNull(std::optional<std::string_view> str) {
    if (!str || Trim(*str).empty()) return std::nullopt;
    return str;
}

std::string_view StringExt::Trim(std::string_view str) {
    std::size_t begin = 0, end = str.size();
    while (begin < end) {
        const std::size_t n = WhiteSpaceAt(str, begin);
        if (n == 0) break;
        begin += n;
    }
    while (end > begin) {
        const std::size_t n = WhiteSpaceBefore(str, end);
        if (n == 0 || end - n < begin) break;
        end -= n;
    }
    return str.substr(begin, end - begin);
}

std::string StringExt::TrimKivaObjName(std::string_view name) {
    std::string s(name);
    if (s.find('(') != std::string::npos) {
        // Clone markers go first, since removing one can complete a number group: "Item(1(Clone))"
        // becomes "Item(1)" and then "Item".
        EraseAll(s, "(Clone)");
        EraseNumberGroups(s);
    }
    return std::string(Trim(s));
}

}  // namespace Zu::Vantor
