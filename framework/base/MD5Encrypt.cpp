/*
 * Hashes text or raw bytes with the engine's MD5 and returns hex digits; the charset overload
 * re-encodes the text first, so its digest depends on the encoding used.
 */
#include "framework/base/MD5Encrypt.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Md5.h"
#include "engine/text/TextEncoding.h"

namespace Zu::Vantor {

std::string MD5Encrypt::Encrypt(std::string_view content) { return Kiva::Md5::ToHex(Kiva::Md5::Compute(content)); }

std::string MD5Encrypt::Encrypt(std::span<const std::uint8_t> content) {
    return Kiva::Md5::ToHex(Kiva::Md5::Compute(content));
}

std::string MD5Encrypt::EncrypBit(std::string_view str, bool half) {
    std::string hex = Encrypt(str);
    // Keeps digits 8 to 23, which are digest bytes 4 to 11.
    return half ? hex.substr(8, 16) : hex;
}

std::string MD5Encrypt::Encrypt(std::string_view encypStr, std::string_view charset) {
    std::optional<std::string> bytes = Kiva::TextEncoding::FromUtf8(encypStr, charset);
    // An empty result means the conversion failed; raw UTF-8 is the last resort, so a digest is
    // still returned.
    if (!bytes) bytes = Kiva::TextEncoding::FromUtf8(encypStr, "GB2312");
    if (!bytes) {
        Kiva::Log::Error("MD5Encrypt: no GB2312 conversion on this platform, hashing the UTF-8 bytes");
        bytes = std::string(encypStr);
    }
    return Kiva::Md5::ToHex(Kiva::Md5::Compute(*bytes), true);
}

}  // namespace Zu::Vantor
