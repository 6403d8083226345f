/*
 * Turns typed values into tagged text for the key-value store and back. A setter lays its value
 * out as bytes and passes them to Write, which prefixes the key and has Encode reverse the bytes,
 * Base64 them and put the tag in front. A getter goes the other way through ReadBytes, checks what
 * came back, and returns the caller's default at the first step that fails. No state is held here:
 * values live in KeyValueStore until Save.
 */
#include "engine/io/TypedPrefs.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/io/KeyValueStore.h"
#include "engine/core/Log.h"

namespace Kiva {
namespace {

// The tags are part of the saved text, so changing one makes values already stored under it
// unreadable. None may contain '|', because ReadBytes splits at the first one.
constexpr std::string_view TagString = "s";
constexpr std::string_view TagInt = "i";
constexpr std::string_view TagDateTime = "dt";
constexpr std::string_view TagObject = "o";
// A date-time is packed as (ticks << KindBits) | kind.
constexpr unsigned KindBits = 2;
constexpr std::uint64_t KindMask = (std::uint64_t{1} << KindBits) - 1;

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters, and a tail of one or two bytes is padded to four: the bytes
// "iH" (0x69 0x48) give "aUg=". Empty input gives empty text.
std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The step through uint8_t matters where char is signed: a byte of 0x80 or more would
        // otherwise sign-extend and overwrite the bits of its neighbours.
        const auto n = (std::uint32_t(std::uint8_t(bytes[i])) << 16) | (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) |
                       std::uint32_t(std::uint8_t(bytes[i + 2]));
        out += Alphabet[(n >> 18) & 63];
        out += Alphabet[(n >> 12) & 63];
        out += Alphabet[(n >> 6) & 63];
        out += Alphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const auto n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        out += Alphabet[(n >> 18) & 63];
        out += Alphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const auto n = (std::uint32_t(std::uint8_t(bytes[i])) << 16) | (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8);
        out += Alphabet[(n >> 18) & 63];
        out += Alphabet[(n >> 12) & 63];
        out += Alphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

int Base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict: length a multiple of 4, padding only at the very end.
std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        // Only the last group may be padded. An '=' anywhere else reaches Base64Digit, which
        // returns -1 and fails the decode; "A===" fails this way on its second character.
        if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
        std::uint32_t n = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            if (k >= 4 - static_cast<std::size_t>(pad)) {
                n <<= 6;
                continue;
            }
            const int d = Base64Digit(text[i + k]);
            if (d < 0) return std::nullopt;
            n = (n << 6) | static_cast<std::uint32_t>(d);
        }
        out += static_cast<char>((n >> 16) & 0xFF);
        if (pad < 2) out += static_cast<char>((n >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(n & 0xFF);
    }
    return out;
}

std::string Reversed(std::string_view bytes) { return std::string(bytes.rbegin(), bytes.rend()); }

// Byte i takes bits 8i to 8i+7, so 21 in 4 bytes is 15 00 00 00. The size must not exceed 8, as a
// shift by 64 is undefined.
std::string LittleEndian(std::uint64_t v, std::size_t size) {
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// Starts at the last, most significant byte. More than 8 bytes would push the first ones read out
// of the top, so the getters check the length before calling.
std::uint64_t FromLittleEndian(std::string_view bytes) {
    std::uint64_t v = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) v = (v << 8) | std::uint8_t(bytes[i]);
    return v;
}

void ReportUnreadable(std::string_view key, std::string_view expectedTag, std::string_view why) {
    Log::Warning("TypedPrefs: value of key \"" + std::string(key) + "\" cannot be read as \"" + std::string(expectedTag) +
                 "\" (" + std::string(why) + "); using the default");
}

// The value's bytes when `key` holds a well-formed value of `tag`; nullopt
// otherwise (missing keys silently, damaged values with a warning).
std::optional<std::string> ReadBytes(std::string_view key, std::string_view tag) {
    const std::string storeKey = TypedPrefs::StoreKey(key);
    if (!KeyValueStore::HasKey(storeKey)) return std::nullopt;
    const std::string stored = KeyValueStore::GetString(storeKey);
    const auto bar = stored.find('|');
    // The missing bar is tested first: substr(0, npos) is the whole text, so a stored "s" without
    // a bar would otherwise pass as tag "s".
    if (bar == std::string::npos || std::string_view(stored).substr(0, bar) != tag) {
        ReportUnreadable(key, tag, bar == std::string::npos ? "no type tag" : "stored as \"" + stored.substr(0, bar) + "\"");
        return std::nullopt;
    }
    auto decoded = Base64Decode(std::string_view(stored).substr(bar + 1));
    if (!decoded) {
        ReportUnreadable(key, tag, "bad Base64");
        return std::nullopt;
    }
    return Reversed(*decoded);
}

void Write(std::string_view key, std::string_view tag, std::string_view bytes) {
    KeyValueStore::SetString(TypedPrefs::StoreKey(key), TypedPrefs::Encode(tag, bytes));
}

}  // namespace

std::string TypedPrefs::StoreKey(std::string_view key) { return std::string(KeyPrefix) + std::string(key); }

std::string TypedPrefs::Encode(std::string_view tag, std::string_view bytes) {
    return std::string(tag) + "|" + Base64Encode(Reversed(bytes));
}

void TypedPrefs::SetString(std::string_view key, std::string_view value) { Write(key, TagString, value); }

std::string TypedPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto bytes = ReadBytes(key, TagString);
    // A stored empty text still counts as a value: the optional is engaged, so the default is not
    // used.
    return bytes ? std::move(*bytes) : std::string(defaultValue);
}

void TypedPrefs::SetInt(std::string_view key, std::int32_t value) {
    Write(key, TagInt, LittleEndian(static_cast<std::uint32_t>(value), 4));
}

std::int32_t TypedPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    auto bytes = ReadBytes(key, TagInt);
    if (!bytes) return defaultValue;
    if (bytes->size() != 4) {
        ReportUnreadable(key, TagInt, std::to_string(bytes->size()) + " bytes");
        return defaultValue;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(FromLittleEndian(*bytes)));
}

void TypedPrefs::SetDateTime(std::string_view key, const DateTime& value) {
    // The ticks take the upper 62 bits and the kind the lower two: ticks 5 with kind 1 pack to 21,
    // and reading gives 21 >> 2 = 5 and 21 & 3 = 1.
    const std::uint64_t packed = (static_cast<std::uint64_t>(value.Ticks()) << KindBits) | static_cast<std::uint64_t>(value.Kind());
    Write(key, TagDateTime, LittleEndian(packed, 8));
}

DateTime TypedPrefs::GetDateTime(std::string_view key, const DateTime& defaultValue) {
    auto bytes = ReadBytes(key, TagDateTime);
    if (!bytes) return defaultValue;
    if (bytes->size() != 8) {
        ReportUnreadable(key, TagDateTime, std::to_string(bytes->size()) + " bytes");
        return defaultValue;
    }
    const std::uint64_t packed = FromLittleEndian(*bytes);
    const std::uint64_t ticks = packed >> KindBits;
    const std::uint64_t kind = packed & KindMask;
    // Checked before the casts below, because two bits can also hold a kind of 3, which is past
    // Local (2).
    if (ticks > static_cast<std::uint64_t>(DateTime::MaxTicks) || kind > static_cast<std::uint64_t>(DateTimeKind::Local)) {
        ReportUnreadable(key, TagDateTime, "date-time out of range");
        return defaultValue;
    }
    return DateTime(static_cast<std::int64_t>(ticks), static_cast<DateTimeKind>(kind));
}

void TypedPrefs::SetObject(std::string_view key, const nlohmann::ordered_json& value) {
    // Invalid UTF-8 in strings is replaced rather than thrown on.
    Write(key, TagObject, value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

nlohmann::ordered_json TypedPrefs::GetObject(std::string_view key, const nlohmann::ordered_json& defaultValue) {
    auto bytes = ReadBytes(key, TagObject);
    if (!bytes) return defaultValue;
    // With exceptions off, a parse error yields a discarded value. A stored JSON null is not
    // discarded, so it is returned as it is, not replaced by the default.
    auto value = nlohmann::ordered_json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        ReportUnreadable(key, TagObject, "malformed JSON");
        return defaultValue;
    }
    return value;
}

// Looks at the key alone: it is also true for a value of another tag or a damaged one, for which
// the getters return the default.
bool TypedPrefs::HasKey(std::string_view key) { return KeyValueStore::HasKey(StoreKey(key)); }

void TypedPrefs::DeleteKey(std::string_view key) { KeyValueStore::DeleteKey(StoreKey(key)); }

// Flushes the whole store, so pending changes made directly through KeyValueStore are written too.
bool TypedPrefs::Save() { return KeyValueStore::Save(); }

}  // namespace Kiva
