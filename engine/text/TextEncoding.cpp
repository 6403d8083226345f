/*
 * Converts text between UTF-8 and a named character set, keeping no state between calls. The
 * public methods turn away an empty name, map the rest through IconvName and open a Converter for
 * that one call. Its ok() has to be checked before Run, which uses the descriptor without testing
 * it. Bad input never makes a conversion fail; it only puts replacements in the result.
 */
#include "engine/text/TextEncoding.h"

#include <cctype>
#include <cerrno>

#include <iconv.h>

namespace Kiva {

namespace {

// Matching ignores case, but a name without a special meaning is returned as given. The byte order
// is spelled out because plain UTF-16 leaves it, and a possible byte-order mark, to iconv.
std::string IconvName(std::string_view charset) {
    std::string lower;
    for (char c : charset) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "utf-16" || lower == "unicode" || lower == "utf16") return "UTF-16LE";
    if (lower == "utf-32" || lower == "utf32") return "UTF-32LE";
    if (lower == "unicodefffe") return "UTF-16BE";
    return std::string(charset);
}

class Converter {
public:
    Converter(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    // The descriptor has one owner; a copy would close it twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`; an unconvertible or invalid input character is
    // replaced by `replacement` (already in the target set) and skipped.
    std::string Run(std::string_view in, const std::string& replacement, bool utf8Source) {
        std::string out;
        char buf[512];
        char* src = const_cast<char*>(in.data());
        std::size_t left = in.size();
        while (left > 0) {
            char* dst = buf;
            std::size_t room = sizeof buf;
            const std::size_t rc = iconv(cd_, &src, &left, &dst, &room);
            out.append(buf, static_cast<std::size_t>(dst - buf));
            if (rc != static_cast<std::size_t>(-1)) continue;
            // Only the buffer was full. Its contents are already in `out` and iconv has advanced
            // src and left, so the next turn resumes there.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: replace one input unit (a whole UTF-8 sequence when possible)
            out += replacement;
            const std::size_t skip = utf8Source ? Utf8Length(static_cast<unsigned char>(*src), left) : 1;
            src += skip;
            left -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        char* dst = buf;
        std::size_t room = sizeof buf;
        iconv(cd_, nullptr, nullptr, &dst, &room);  // flush shift state
        out.append(buf, static_cast<std::size_t>(dst - buf));
        return out;
    }

private:
    // A sequence cut off by the end of the input counts as single bytes, so the skip never exceeds
    // `left`: E4 BD at the end gives 1, then 1 again, hence two replacements.
    static std::size_t Utf8Length(unsigned char lead, std::size_t left) {
        std::size_t n = 1;
        if (lead >= 0xF0 && lead < 0xF8) n = 4;
        else if (lead >= 0xE0) n = 3;
        else if (lead >= 0xC0) n = 2;
        return n <= left ? n : 1;
    }

    iconv_t cd_;
};

}  // namespace

bool TextEncoding::IsKnown(std::string_view charset) {
    if (charset.empty()) return false;
    return Converter(IconvName(charset), "UTF-8").ok();
}

std::optional<std::string> TextEncoding::FromUtf8(std::string_view utf8, std::string_view charset) {
    if (charset.empty()) return std::nullopt;
    const std::string name = IconvName(charset);
    Converter conv(name, "UTF-8");
    if (!conv.ok()) return std::nullopt;
    // Run appends the replacement unconverted, so it must already be in target bytes: "?" becomes
    // 3F 00 for UTF-16LE. A separate descriptor leaves conv's shift state untouched.
    Converter q(name, "UTF-8");
    const std::string replacement = q.Run("?", "", true);
    return conv.Run(utf8, replacement, true);
}

std::optional<std::string> TextEncoding::ToUtf8(std::string_view bytes, std::string_view charset) {
    if (charset.empty()) return std::nullopt;
    Converter conv("UTF-8", IconvName(charset));
    if (!conv.ok()) return std::nullopt;
    return conv.Run(bytes, "?", false);
}

}  // namespace Kiva
