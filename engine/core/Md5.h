#pragma once
// Md5: the MD5 message digest (16 bytes) through OpenSSL, and its hex text.
// Stateless; any thread.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Kiva {

class Md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    static Digest Compute(std::span<const std::uint8_t> bytes);
    static Digest Compute(std::string_view bytes);
    // 32 hexadecimal digits.
    static std::string ToHex(const Digest& digest, bool upperCase = false);
};

}  // namespace Kiva
