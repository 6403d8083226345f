#pragma once
// Typed preferences over the key-value store (engine/KeyValueStore.h), with
// encryption off. Every value is kept as text under TypedPrefs::KeyPrefix +
// key, in the form
//
//     <tag> "|" Base64(reverse(bytes))
//
// tag   value             bytes
// "s"   text              the UTF-8 bytes
// "i"   32-bit integer    4 bytes, little-endian two's complement
// "dt"  date-time         8 bytes, little-endian: (ticks << 2) | kind, kind
//                         0 unspecified, 1 UTC, 2 local (Kiva::DateTimeKind)
// "o"   JSON value        the UTF-8 bytes of the compact JSON text (objects,
//                         and any other JSON value)
//
// The byte sequence is reversed before Base64 encoding (standard alphabet,
// with padding). A read gives the default when the key is missing, the tag is
// another type's, or the payload is corrupt (bad Base64, wrong length, JSON
// that does not parse); a stored value that cannot be read is also reported
// at warning level, since it means the saved data was damaged.
//
// Writes go to the store's memory; Save flushes them. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/os/DateTime.h"

namespace Kiva {

class TypedPrefs {
public:
    static constexpr std::string_view KeyPrefix = "tp.";

    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static void SetInt(std::string_view key, std::int32_t value);
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);

    // Keeps the ticks and the kind (UTC, local or unspecified) exactly.
    static void SetDateTime(std::string_view key, const DateTime& value);
    static DateTime GetDateTime(std::string_view key, const DateTime& defaultValue = DateTime());

    // Objects are stored as compact JSON text; an ordered_json keeps its
    // members in insertion order.
    static void SetObject(std::string_view key, const nlohmann::ordered_json& value);
    static nlohmann::ordered_json GetObject(std::string_view key, const nlohmann::ordered_json& defaultValue = {});

    // Pass-throughs to the store, on the prefixed key.
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static bool Save();

    // The store's key for `key`.
    static std::string StoreKey(std::string_view key);
    // The stored text for a tag and the value's bytes (exposed for tests and tools).
    static std::string Encode(std::string_view tag, std::string_view bytes);
};

}  // namespace Kiva
