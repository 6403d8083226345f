/*
 * Hashes bytes through OpenSSL's EVP interface in one init, update and final pass, and renders
 * digests as hex text.
 */
#include "engine/core/Md5.h"

#include <memory>

#include <openssl/evp.h>

#include "engine/core/Log.h"

namespace Kiva {

Md5::Digest Md5::Compute(std::span<const std::uint8_t> bytes) {
    Digest digest{};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned int size = 0;
    // The chain stops at the first failing step. A failure is logged and yields sixteen zero
    // bytes, so the return value carries no separate error flag.
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest.data(), &size) != 1 || size != digest.size()) {
        Log::Error("Md5: the digest could not be computed");
        return Digest{};
    }
    return digest;
}

Md5::Digest Md5::Compute(std::string_view bytes) {
    return Compute(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string Md5::ToHex(const Digest& digest, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    for (std::uint8_t b : digest) {
        // High nibble first: byte 0x3F becomes "3f".
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

}  // namespace Kiva
