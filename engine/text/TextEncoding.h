#pragma once
// TextEncoding: conversion between the engine's UTF-8 text and the bytes of
// other character sets (GB2312, GBK, UTF-16, ...), through the C library's
// iconv. Character-set names are those iconv knows, case-insensitive; the
// names "utf-16"/"unicode" and "utf-32" mean little-endian without a
// byte-order mark.
//
// Characters the target set cannot hold and invalid input bytes become "?".
// Stateless; any thread.
#include <optional>
#include <string>
#include <string_view>

namespace Kiva {

class TextEncoding {
public:
    // The bytes of `utf8` in `charset`; nullopt when the name is not known.
    static std::optional<std::string> FromUtf8(std::string_view utf8, std::string_view charset);
    // `bytes` in `charset` as UTF-8; nullopt when the name is not known.
    static std::optional<std::string> ToUtf8(std::string_view bytes, std::string_view charset);
    static bool IsKnown(std::string_view charset);
};

}  // namespace Kiva
