#pragma once
// Utf8Encoding: writing text as UTF-8, with or without a byte-order mark.
// Invalid input is replaced (each bad sequence by U+FFFD), never rejected.
// Immutable; any thread.
#include <string>
#include <string_view>

namespace Kiva {

class Utf8Encoding {
public:
    explicit constexpr Utf8Encoding(bool emitByteOrderMark) : emitBom_(emitByteOrderMark) {}

    bool EmitsByteOrderMark() const { return emitBom_; }
    // The bytes a file starts with: EF BB BF, or nothing.
    std::string_view GetPreamble() const { return emitBom_ ? std::string_view("\xEF\xBB\xBF", 3) : std::string_view(); }
    // `text` as valid UTF-8 (the preamble is not included).
    std::string GetBytes(std::string_view text) const { return Sanitize(text); }

    // `text` with every invalid UTF-8 sequence replaced by U+FFFD.
    static std::string Sanitize(std::string_view text);

private:
    bool emitBom_;
};

}  // namespace Kiva
