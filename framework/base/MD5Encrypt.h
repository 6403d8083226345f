#pragma once
// MD5Encrypt: MD5 digests of texts and bytes as hexadecimal text. Any thread.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Zu::Vantor {

class MD5Encrypt {
public:
    // MD5 of the UTF-8 bytes of `content`, 32 lower-case hex digits.
    static std::string Encrypt(std::string_view content);
    // MD5 of `content`, 32 lower-case hex digits.
    static std::string Encrypt(std::span<const std::uint8_t> content);
    // As Encrypt(str); when `half`, only the 16 digits from position 8.
    static std::string EncrypBit(std::string_view str, bool half);
    // MD5 of `encypStr` (UTF-8) converted to the character set `charset`, or
    // to GB2312 when that name cannot be used; 32 upper-case hex digits.
    static std::string Encrypt(std::string_view encypStr, std::string_view charset);
};

}  // namespace Zu::Vantor
